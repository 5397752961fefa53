# The Debian package, quillet_<version>_<arch>.deb, made by the `package`
# target (CPack's DEB generator):
#   cmake --build build --target package
# It holds everything `cmake --install` puts in: Quillet with its menu entry
# and icons, memotool with its bash completion, Defshift, Installer with its
# stand-in INSTAIDE in a private folder, the manual pages, and the Debian
# copyright file and changelog. Its dependencies are what dpkg-shlibdeps finds
# the programs link (Qt's plugins, loaded at run time, come with libqt6gui6).
# The programs are stripped; build/'s own copies keep their debug data.
set(package_parts Quillet memotool Defshift Installer)
foreach(target IN LISTS package_parts)
  if(NOT TARGET ${target})
    message(STATUS "Linux package: ${target} is not part of this build; no package")
    return()
  endif()
endforeach()
include(GNUInstallDirs)

set(TOOLS_MAINTAINER "Quillet tools team <quillet-tools@users.noreply.invalid>")
set(package_docs ${CMAKE_INSTALL_DATADIR}/doc/quillet)

# Debian's copyright file, and a changelog naming this version (gzip -9n, as
# Debian keeps it). The date is the package's own, fixed, so the same source
# gives the same bytes.
set(TOOLS_CHANGELOG_DATE "Wed, 16 Dec 2026 00:00:00 +0000")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
               ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
# They, and what lintian is told to accept (each with its reason), belong to
# the package alone: a plain `cmake --install` leaves them out.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${package_docs} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quillet
        COMPONENT debian EXCLUDE_FROM_ALL)

# Everything the package holds, built without the tests and benchmarks that
# the `package` target would build too (tools/linux-package-check.sh):
#   cmake --build build --target deb_files && (cd build && cpack)
get_property(manual_targets GLOBAL PROPERTY TOOLS_MANUAL_TARGETS)
add_custom_target(deb_files)
add_dependencies(deb_files ${package_parts} INSTAIDE ${manual_targets} debian_changelog)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillet tools team")
set(CPACK_PACKAGE_CONTACT "${TOOLS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOOLS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memo editor and test tools for the handheld memo product")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillet edits the handheld user's memos in the desktop's binary memo
database and generates test memos with logs for sync tests. memotool does
the same from scripts: generate, dump, check, create and diff memo
databases. Defshift changes a #define integer constant in a C header in
place. Installer hands two arguments to the install library INSTAIDE; a
stand-in library that logs its calls comes with it.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installer's stand-in library is the package's own, in its private folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/Installer)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Then, as Debian strips, without the .comment and .note sections.
set(CPACK_QUILLET_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/StripSections.cmake)
# Every file carries the last commit's time, so one commit gives one .deb.
set(CPACK_QUILLET_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/PackTime.cmake)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
# These components, in one package: no test or benchmark rules, should any
# appear.
set(CPACK_COMPONENTS_ALL quillet memotool defshift installer debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
