# The test memo generator's core: CR LF text files, the memo texts, the window
# of memos left out and a whole Fill In Data run. Standard library only; the
# window side (the dialog and the view's handler) calls it.
add_library(memo_generator STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CrlfText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestMemoGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestMemoRun.cpp)
target_include_directories(memo_generator PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(memo_generator
  PUBLIC memo_store
  PRIVATE project_warnings)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(memo_generator_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/TextFileCrlfTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/GeneratorTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/GeneratorRunTest.cpp)
  target_link_libraries(memo_generator_tests PRIVATE memo_generator GTest::gtest_main project_warnings)
  gtest_discover_tests(memo_generator_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 30)
endif()
