# memotool as a whole program: dump of 10,000 memos against cat of the same
# file and against a bare loop printing the same records; diff against cmp;
# generate against the bare generator core plus the bare save; and, run in
# turn pair by pair, dump against a plain C loop with an escape table and
# generate against a plain C generator with the same atomic save
# (memotool_floor.c), each with its target. Every side runs
# as a process of its own (the bare ones are this benchmark re-run in a bare
# mode), so the ratios compare like with like.
if(TARGET memotool AND UNIX)
  add_executable(memotool_floor ${CMAKE_CURRENT_LIST_DIR}/memotool_floor.c)
  add_executable(memotool_bench ${CMAKE_CURRENT_LIST_DIR}/memotool_bench.cpp)
  target_link_libraries(memotool_bench PRIVATE memo_generator benchmark::benchmark project_warnings)
  target_compile_definitions(memotool_bench PRIVATE MEMOTOOL_BINARY="$<TARGET_FILE:memotool>"
                             MEMOTOOL_FLOOR_BINARY="$<TARGET_FILE:memotool_floor>")
  add_dependencies(memotool_bench memotool memotool_floor)
endif()
