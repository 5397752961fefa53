# Installs component "memotool" of the build BUILD_DIR into a fresh PREFIX and
# checks that the installed program runs, answers --help, and that --version
# names the project's version; off Windows also that its manual page and
# bash completion are where man and bash-completion look.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DVERSION=<project version>
#         [-DPROGRAM_SUFFIX=.exe] [-DEMULATOR=<program that runs it>] -P InstallCheck.cmake
# PROGRAM_SUFFIX and EMULATOR serve a cross build (a Windows program, run
# under Wine); a script run has no CMAKE_EXECUTABLE_SUFFIX of its own.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component memotool --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed:\n${output}")
endif()

include(GNUInstallDirs)
set(program "${PREFIX}/${CMAKE_INSTALL_BINDIR}/memotool${PROGRAM_SUFFIX}")
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
  message(FATAL_ERROR "no program at ${program}")
endif()
execute_process(COMMAND ${EMULATOR} "${program}" --help RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "^usage: memotool COMMAND")
  message(FATAL_ERROR "${program} --help gave ${result}:\n${output}")
endif()
execute_process(COMMAND ${EMULATOR} "${program}" --version RESULT_VARIABLE result OUTPUT_VARIABLE output)
string(STRIP "${output}" output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "memotool ${VERSION}")
  message(FATAL_ERROR "${program} --version gave ${result}: \"${output}\", not \"memotool ${VERSION}\"")
endif()
if(NOT PROGRAM_SUFFIX STREQUAL ".exe")
  foreach(file "${CMAKE_INSTALL_MANDIR}/man1/memotool.1.gz"
               "${CMAKE_INSTALL_DATADIR}/bash-completion/completions/memotool")
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "no ${file} in ${PREFIX}")
    endif()
  endforeach()
endif()
