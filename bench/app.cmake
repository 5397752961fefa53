# The framework's start-up to a shown main window (application, template,
# document, frame with menus and accelerators, view) against a bare Qt main
# window with the same menus, measured in the same run.
if(TARGET afx)
  add_executable(app_startup_bench
    ${CMAKE_CURRENT_LIST_DIR}/app_startup_bench.cpp
    ${PROJECT_SOURCE_DIR}/Framework/tests/AppTestKit.cpp)
  target_include_directories(app_startup_bench PRIVATE ${PROJECT_SOURCE_DIR}/Framework/tests)
  target_link_libraries(app_startup_bench PRIVATE afx afx_app_run benchmark::benchmark project_warnings)
endif()
