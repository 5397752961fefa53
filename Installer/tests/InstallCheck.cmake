# Installs component "installer" of the build BUILD_DIR into a fresh PREFIX and
# checks the installed layout: the program and the stand-in library together
# in the private folder PRIVATE_DIR, nothing in the prefix's lib folder
# itself, bin/Installer a link to the program, and the program started
# through that link finding the library through its own run path (it answers
# INSTAIDE_RESULT as its exit status).
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DPRIVATE_DIR=<lib/...> -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component installer --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed:\n${output}")
endif()

foreach(file "${PRIVATE_DIR}/Installer" "${PRIVATE_DIR}/libINSTAIDE.so")
  if(NOT EXISTS "${PREFIX}/${file}" OR IS_SYMLINK "${PREFIX}/${file}")
    message(FATAL_ERROR "no file ${file} in ${PREFIX}")
  endif()
endforeach()
# lib/ and lib/<triplet>/ are the loader's; the private folder is below them.
file(GLOB public_libraries "${PREFIX}/lib/*.so*" "${PREFIX}/lib/*/*.so*")
if(public_libraries)
  message(FATAL_ERROR "a library on the loader's path: ${public_libraries}")
endif()
set(link "${PREFIX}/bin/Installer")
if(NOT IS_SYMLINK "${link}")
  message(FATAL_ERROR "${link} is not a link to the program")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env INSTAIDE_RESULT=5 "${link}" one two
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 5)
  message(FATAL_ERROR "${link} ended with ${result}, not the stand-in's 5:\n${output}")
endif()
message(STATUS "Installer installs beside its stand-in and starts through bin/Installer")
