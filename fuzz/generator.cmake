# The test memo generator's text handling under the fuzzer: the CR LF reader
# and writer and the building of memo texts from whatever a random source
# holds. The sources are compiled here with the fuzzer's instrumentation; a
# fuzz build lists only this folder in TOOLS_PARTS.
add_executable(fuzz_generator_text
  ${CMAKE_CURRENT_LIST_DIR}/generator_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/Quillet/CrlfText.cpp
  ${PROJECT_SOURCE_DIR}/Quillet/TestMemoGenerator.cpp)
target_include_directories(fuzz_generator_text PRIVATE ${PROJECT_SOURCE_DIR}/Quillet)
target_compile_options(fuzz_generator_text PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_generator_text PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_generator_text PRIVATE project_warnings)
set_target_properties(fuzz_generator_text PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
