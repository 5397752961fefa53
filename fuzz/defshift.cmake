# Defshift's fuzz target. It compiles Defshift's core sources itself: a fuzz
# build lists only this folder in TOOLS_PARTS, and the core needs the fuzzer's
# instrumentation anyway.
include(${PROJECT_SOURCE_DIR}/Defshift/defshift_sources.cmake)

include(${PROJECT_SOURCE_DIR}/SafeFile/safe_file_sources.cmake)

add_fuzz_target(fuzz_defshift
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_defshift.cpp
  ${DEFSHIFT_CORE_SOURCES}
  ${SAFE_FILE_SOURCES}
  INCLUDES ${DEFSHIFT_SOURCE_DIR} ${SAFE_FILE_DIR})
target_compile_definitions(fuzz_defshift PRIVATE ${DEFSHIFT_CORE_DEFINITIONS})
