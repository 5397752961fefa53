# Installs component "memotool" of the build BUILD_DIR into a fresh PREFIX and
# checks that the installed program runs and answers --help.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> [-DPROGRAM_SUFFIX=.exe]
#         [-DEMULATOR=<program that runs it>] -P InstallCheck.cmake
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
