# The framework's command-line parser. It is standard-library code, compiled
# here from the Framework folder (a fuzz build lists only this folder).
set(AFX_DIR ${PROJECT_SOURCE_DIR}/Framework)
add_executable(fuzz_app_cmdline
  ${CMAKE_CURRENT_LIST_DIR}/app_cmdline_fuzz.cpp
  ${AFX_DIR}/CCommandLineInfo.cpp
  ${AFX_DIR}/CString.cpp)
target_include_directories(fuzz_app_cmdline PRIVATE ${AFX_DIR})
target_compile_options(fuzz_app_cmdline PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_app_cmdline PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_app_cmdline PRIVATE project_warnings)
set_target_properties(fuzz_app_cmdline PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
