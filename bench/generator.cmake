# Test memo generator: a whole Fill In Data run of 10,000 memos against the
# bare store operation (AppendMemo of the same 10,000 texts) in the same run.
if(TARGET memo_generator)
  add_executable(generator_bench ${CMAKE_CURRENT_LIST_DIR}/generator_bench.cpp)
  target_link_libraries(generator_bench PRIVATE memo_generator benchmark::benchmark project_warnings)
endif()
