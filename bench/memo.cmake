# Memo database file: reading and saving 10,000 memos, each against a plain
# baseline (the same bytes read into memory; written to a temporary file,
# synced and renamed) measured in the same run.
if(TARGET memo_store)
  add_executable(memo_bench ${CMAKE_CURRENT_LIST_DIR}/memo_bench.cpp)
  target_link_libraries(memo_bench PRIVATE memo_store benchmark::benchmark project_warnings)
endif()
