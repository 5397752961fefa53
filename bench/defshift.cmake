# Defshift against GNU sed -i doing the same edit on the same 50 MB header,
# and its change in place against the floor: a program that only writes the
# new bytes and syncs them (defshift_floor.c). Needs the Defshift program, so
# it is built only when Defshift is.
if(TARGET Defshift)
  add_executable(defshift_floor ${CMAKE_CURRENT_LIST_DIR}/defshift_floor.c)
  add_executable(defshift_bench ${CMAKE_CURRENT_LIST_DIR}/defshift_bench.cpp)
  target_link_libraries(defshift_bench PRIVATE benchmark::benchmark
                        project_warnings)
  target_compile_definitions(defshift_bench PRIVATE
    DEFSHIFT_BINARY="$<TARGET_FILE:Defshift>"
    DEFSHIFT_FLOOR_BINARY="$<TARGET_FILE:defshift_floor>")
  add_dependencies(defshift_bench Defshift defshift_floor)
endif()
