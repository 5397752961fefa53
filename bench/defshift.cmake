# Defshift against GNU sed -i doing the same edit on the same 50 MB header.
# Needs the Defshift program, so it is built only when Defshift is.
if(TARGET Defshift)
  add_executable(defshift_bench ${CMAKE_CURRENT_LIST_DIR}/defshift_bench.cpp)
  target_link_libraries(defshift_bench PRIVATE benchmark::benchmark
                        project_warnings)
  target_compile_definitions(defshift_bench PRIVATE
    DEFSHIFT_BINARY="$<TARGET_FILE:Defshift>")
  add_dependencies(defshift_bench Defshift)
endif()
