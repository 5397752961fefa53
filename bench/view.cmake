# The memo form's Load File, Fill In Data and Delete Memo of 10,000 memos on
# real widgets (offscreen), each against the bare store operation under it,
# measured in the same run.
if(TARGET quillet_window)
  add_executable(view_bench ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp)
  target_link_libraries(view_bench PRIVATE quillet_window benchmark::benchmark project_warnings)
endif()
