# The suite's one version number, project(VERSION ...), made available to the
# code: ProjectVersion.h (macros, see cmake/ProjectVersion.h.in) through the
# INTERFACE target project_version. The packages (zip, .deb, .msi) take
# PROJECT_VERSION directly.
#
# Four numbers, as a Windows version record holds them.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "project(VERSION ${PROJECT_VERSION}): give four numbers, a.b.c.d")
endif()
set(TOOLS_VERSION_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProjectVersion.h.in
               ${TOOLS_VERSION_DIR}/ProjectVersion.h @ONLY)
add_library(project_version INTERFACE)
target_include_directories(project_version INTERFACE ${TOOLS_VERSION_DIR})

# tools_console_version_resource(TARGET DESCRIPTION): on Windows, gives a
# console program a version record Explorer shows (cmake/ConsoleVersion.rc.in).
# Elsewhere it does nothing. Changes no behaviour of the program.
function(tools_console_version_resource target description)
  if(NOT WIN32 OR NOT TARGET ${target})
    return()
  endif()
  set(TOOL_NAME ${target})
  set(TOOL_DESCRIPTION "${description}")
  set(rc ${TOOLS_VERSION_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ConsoleVersion.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} TARGET_DIRECTORY ${target}
               APPEND PROPERTY OBJECT_DEPENDS ${TOOLS_VERSION_DIR}/ProjectVersion.h)
  target_include_directories(${target} PRIVATE ${TOOLS_VERSION_DIR})
endfunction()
