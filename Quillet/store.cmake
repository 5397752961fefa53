# The memo store: memo table, memo identifier, memo database file and the
# drive mapping for the program's fixed Windows paths. Standard library only.
add_library(memo_store STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MemoStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrivePath.cpp)
target_include_directories(memo_store PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_features(memo_store PUBLIC cxx_std_20)
target_link_libraries(memo_store PRIVATE project_warnings)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  add_executable(memo_store_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/MemoStoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/MemoFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/DrivePathTest.cpp)
  target_link_libraries(memo_store_tests PRIVATE memo_store GTest::gtest_main project_warnings)
  include(GoogleTest)
  gtest_discover_tests(memo_store_tests)
endif()
