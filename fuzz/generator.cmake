# The test memo generator's text handling under the fuzzer: the CR LF reader
# and writer and the building of memo texts from whatever a random source
# holds. The sources are compiled here with the fuzzer's instrumentation; a
# fuzz build lists only this folder in TOOLS_PARTS.
include(${PROJECT_SOURCE_DIR}/SafeFile/safe_file_sources.cmake)
add_fuzz_target(fuzz_generator_text
  ${CMAKE_CURRENT_LIST_DIR}/generator_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/MemoGenerator/CrlfText.cpp
  ${PROJECT_SOURCE_DIR}/MemoGenerator/TestMemoGenerator.cpp
  ${SAFE_FILE_SOURCES}
  INCLUDES ${PROJECT_SOURCE_DIR}/MemoGenerator ${PROJECT_SOURCE_DIR}/MemoStore ${SAFE_FILE_DIR})
