# Test support shared by the tool suites' process tests (test code only; the
# products share nothing through it). Included by each test folder that
# needs it, after its find_package(GTest); the target is made once. (No
# find_package here: CMake's FindGTest brings back its own
# gtest_discover_tests over the one a cross build puts in its place.)
if(NOT TARGET test_process_run)
  add_library(test_process_run STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ProcessRun.h
    ${CMAKE_CURRENT_LIST_DIR}/ProcessRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestPaths.h
    ${CMAKE_CURRENT_LIST_DIR}/TestPaths.cpp)
  target_include_directories(test_process_run PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(test_process_run PUBLIC GTest::gtest PRIVATE project_warnings)
endif()

# The race table's harness (POSIX): a FileOps that attacks between two
# calls, the attacks, the scene and its checks, for every folder's writers.
if(NOT WIN32 AND NOT TARGET test_race_harness)
  add_library(test_race_harness STATIC
    ${CMAKE_CURRENT_LIST_DIR}/RaceHarness.h
    ${CMAKE_CURRENT_LIST_DIR}/RaceHarness.cpp)
  target_include_directories(test_race_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(test_race_harness PUBLIC safe_file PRIVATE test_process_run project_warnings)
endif()
