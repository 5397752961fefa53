# The memo form's Load File, Fill In Data and Delete Memo of 10,000 memos on
# real widgets (offscreen), and the peak memory of Load File of the largest
# memos, each against a floor measured in the same run.
if(TARGET quillet_window)
  add_executable(view_bench ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp)
  target_link_libraries(view_bench PRIVATE quillet_window benchmark::benchmark project_warnings)
endif()
