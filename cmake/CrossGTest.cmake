# GoogleTest for a cross build. Debian packages GoogleTest for the host only,
# but ships its source (libgtest-dev: /usr/src/googletest): build it with the
# cross compiler and make find_package(GTest) find these targets, so that the
# folders' CMakeLists stay the same for both builds.
#
# Test programs link everything statically (-static, carried by gtest): they
# run from the build tree under Wine, where no MinGW runtime DLL is beside
# them.
set(TOOLS_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source, built for a cross build")
if(NOT EXISTS "${TOOLS_GTEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest source at ${TOOLS_GTEST_SOURCE} (Debian: libgtest-dev)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory("${TOOLS_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
target_link_options(gtest INTERFACE -static)

# A package file that finds the targets above.
set(cross_gtest_dir "${CMAKE_BINARY_DIR}/cross-gtest")
file(WRITE "${cross_gtest_dir}/GTestConfig.cmake"
  "# Written by cmake/CrossGTest.cmake: GoogleTest is part of this build.\n"
  "if(NOT TARGET GTest::gtest)\n"
  "  message(FATAL_ERROR \"GoogleTest's targets are missing\")\n"
  "endif()\n")
set(GTest_DIR "${cross_gtest_dir}" CACHE PATH "GoogleTest built in this tree" FORCE)

# One ctest test per test program (cmake/cross/GoogleTest.cmake).
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/cross")
