# The memo database reader on arbitrary bytes, with a save and re-read of
# whatever it accepts. Compiles the store's sources itself: the fuzz build
# configures this folder alone.
add_executable(fuzz_memo_read
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_memo_read.cpp
  ${PROJECT_SOURCE_DIR}/Quillet/MemoStore.cpp
  ${PROJECT_SOURCE_DIR}/Quillet/AtomicFile.cpp
  ${PROJECT_SOURCE_DIR}/Quillet/DrivePath.cpp)
target_include_directories(fuzz_memo_read PRIVATE ${PROJECT_SOURCE_DIR}/Quillet)
target_compile_options(fuzz_memo_read PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_memo_read PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_memo_read PRIVATE project_warnings)
set_target_properties(fuzz_memo_read PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
