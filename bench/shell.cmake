# Quillet started as a process up to its first shown main window (and back to
# nothing), against a minimal Qt program that shows one main window with the
# same menu bar and the same widgets on its form, timed in the same run on the
# offscreen platform.
if(TARGET quillet_exit_after_show)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(shell_bare_window ${CMAKE_CURRENT_LIST_DIR}/shell_bare_window.cpp)
  target_link_libraries(shell_bare_window PRIVATE Qt6::Widgets project_warnings)

  add_executable(shell_startup_bench ${CMAKE_CURRENT_LIST_DIR}/shell_startup_bench.cpp)
  add_dependencies(shell_startup_bench quillet_exit_after_show shell_bare_window)
  target_compile_definitions(shell_startup_bench PRIVATE
    QUILLET_EXE="$<TARGET_FILE:quillet_exit_after_show>"
    BARE_WINDOW_EXE="$<TARGET_FILE:shell_bare_window>")
  target_link_libraries(shell_startup_bench PRIVATE benchmark::benchmark project_warnings)
endif()
