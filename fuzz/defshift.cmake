# Defshift's fuzz target. It compiles Defshift's core sources itself: a fuzz
# build lists only this folder in TOOLS_PARTS, and the core needs the fuzzer's
# instrumentation anyway.
include(${PROJECT_SOURCE_DIR}/Defshift/defshift_sources.cmake)

add_executable(fuzz_defshift
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_defshift.cpp
  ${DEFSHIFT_CORE_SOURCES})
target_include_directories(fuzz_defshift PRIVATE ${DEFSHIFT_SOURCE_DIR})
target_compile_definitions(fuzz_defshift PRIVATE ${DEFSHIFT_CORE_DEFINITIONS})
target_compile_options(fuzz_defshift PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_defshift PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_defshift PRIVATE project_warnings)
set_target_properties(fuzz_defshift PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
