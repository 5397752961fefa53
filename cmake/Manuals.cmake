# Manual pages and shell completions of the console tools, installed where
# man and bash-completion look for them under the install prefix
# (share/man/man1, share/bash-completion/completions). Linux only: the
# Windows packages carry the README instead.
#
# tools_install_manual(SOURCE COMPONENT): SOURCE is a page in man(7) markup,
# named <program>.1; "@PROJECT_VERSION@" in it becomes the project's version.
# It is installed compressed (gzip -9n: no name or time stamp inside, so the
# same source gives the same bytes), as Debian installs manual pages. The
# compressed page is built with its program (the target named like the page),
# so that building only that program, as the README shows, is enough for
# `cmake --install`.
#
# tools_install_bash_completion(SOURCE PROGRAM COMPONENT): SOURCE completes
# PROGRAM; installed under the program's name, where bash-completion loads it
# on first use.
include(GNUInstallDirs)

function(tools_install_manual source component)
  if(WIN32)
    return()
  endif()
  find_program(TOOLS_GZIP gzip REQUIRED)
  get_filename_component(page "${source}" NAME)
  set(configured "${PROJECT_BINARY_DIR}/man/${page}")
  configure_file("${source}" "${configured}" @ONLY)
  add_custom_command(
    OUTPUT "${configured}.gz"
    COMMAND "${TOOLS_GZIP}" -9 -n -f -k "${configured}"
    DEPENDS "${configured}"
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "manual_${page}" target)
  add_custom_target(${target} ALL DEPENDS "${configured}.gz")
  set_property(GLOBAL APPEND PROPERTY TOOLS_MANUAL_TARGETS ${target})
  get_filename_component(program "${source}" NAME_WE)
  if(TARGET ${program})
    add_dependencies(${program} ${target})
  endif()
  install(FILES "${configured}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
          COMPONENT ${component})
endfunction()

function(tools_install_bash_completion source program component)
  if(WIN32)
    return()
  endif()
  install(FILES "${source}" DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
          RENAME "${program}" COMPONENT ${component})
endfunction()
