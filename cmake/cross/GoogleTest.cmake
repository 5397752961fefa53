# include(GoogleTest) in a cross build for Windows: CMake's own module, with
# gtest_discover_tests replaced. Each test case as a ctest test of its own
# would start a Wine process (and Qt) for each of some hundreds of cases;
# here each test program is one ctest test that runs all of its cases in one
# process under the emulator, and its output names every case that failed.
include(${CMAKE_ROOT}/Modules/GoogleTest.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/NotYetOnWindows.cmake)

function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;XML_OUTPUT_DIR;DISCOVERY_MODE"
    "EXTRA_ARGS;PROPERTIES;TEST_FILTER")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(filter)
  if(not_yet_on_windows_${target})
    list(JOIN not_yet_on_windows_${target} ":" excluded)
    set(filter "--gtest_filter=-${excluded}")
  endif()
  add_test(NAME ${arg_TEST_PREFIX}${target}${arg_TEST_SUFFIX}
    COMMAND ${target} --gtest_brief=1 ${filter} ${arg_EXTRA_ARGS}
    WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}")
  if(arg_PROPERTIES)
    set_tests_properties(${arg_TEST_PREFIX}${target}${arg_TEST_SUFFIX} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
