# The memo database reader on arbitrary bytes, with a save and re-read of
# whatever it accepts. Compiles the store's sources itself: the fuzz build
# configures this folder alone.
include(${PROJECT_SOURCE_DIR}/SafeFile/safe_file_sources.cmake)
add_fuzz_target(fuzz_memo_read
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_memo_read.cpp
  ${PROJECT_SOURCE_DIR}/MemoStore/MemoStore.cpp
  ${PROJECT_SOURCE_DIR}/MemoStore/MemoWalker.cpp
  ${PROJECT_SOURCE_DIR}/MemoStore/MemoBytesReader.cpp
  ${PROJECT_SOURCE_DIR}/MemoStore/DrivePath.cpp
  ${SAFE_FILE_SOURCES}
  INCLUDES ${PROJECT_SOURCE_DIR}/MemoStore ${SAFE_FILE_DIR})
