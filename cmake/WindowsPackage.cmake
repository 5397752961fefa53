# The Windows package, Quillet-<version>-windows-x86_64.zip, made by the
# `package` target (CPack's ZIP generator):
#   cmake --build build-mingw --target package
# It holds the four programs, the Qt DLLs and plugins Quillet needs, the
# posix thread runtime the Qt DLLs import, and a README for Windows users.
# The GCC runtime is linked into every program (the toolchain file), so no
# libgcc or libstdc++ DLL ships. The stand-in INSTAIDE.dll stays out: the
# real one comes with the handheld's desktop software.
# The same files make the .msi (cmake/WindowsInstaller.cmake, target msi).
set(package_parts Quillet memotool Defshift Installer)
foreach(target IN LISTS package_parts)
  if(NOT TARGET ${target})
    message(STATUS "Windows package: ${target} is not part of this build; no package")
    return()
  endif()
endforeach()

set(component windows)
# Qt's imported targets, plugins included, belong to the folder that found
# them; find them here too.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
install(TARGETS ${package_parts} RUNTIME DESTINATION . COMPONENT ${component})

# What goes where, for the .msi too: files of the program folder, and per
# plugin folder.
set(windows_root_files)
foreach(target IN LISTS package_parts)
  list(APPEND windows_root_files $<TARGET_FILE:${target}>)
endforeach()
set(windows_plugin_dirs)

# Qt's DLLs, and the plugins Qt looks for beside the program.
foreach(module Core Gui Widgets PrintSupport)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION . COMPONENT ${component})
  list(APPEND windows_root_files $<TARGET_FILE:Qt6::${module}>)
endforeach()
foreach(plugin_dir IN ITEMS
    "platforms|Qt6::QWindowsIntegrationPlugin"
    "styles|Qt6::QWindowsVistaStylePlugin")
  string(REPLACE "|" ";" parts "${plugin_dir}")
  list(GET parts 0 dir)
  list(GET parts 1 plugin)
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "Windows package: this Qt has no ${plugin}")
  endif()
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${dir} COMPONENT ${component})
  list(APPEND windows_plugin_dirs ${dir})
  set(windows_${dir}_files $<TARGET_FILE:${plugin}>)
endforeach()

# The posix thread model's runtime, which the Qt DLLs import: beside Qt's
# DLLs in its prefix, or in the MinGW tree.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin "${qt_core_dll}" DIRECTORY)
find_file(WINPTHREAD_DLL libwinpthread-1.dll
  HINTS "${qt_bin}" PATH_SUFFIXES bin lib NO_CACHE)
if(NOT WINPTHREAD_DLL)
  message(FATAL_ERROR "Windows package: libwinpthread-1.dll not found beside ${qt_core_dll}")
endif()
install(FILES "${WINPTHREAD_DLL}" DESTINATION . COMPONENT ${component})
list(APPEND windows_root_files "${WINPTHREAD_DLL}")

# The README, with the CR LF line ends Notepad expects.
set(readme "${CMAKE_BINARY_DIR}/package/README.txt")
file(READ "${CMAKE_SOURCE_DIR}/cmake/README-Windows.txt" readme_text)
string(REPLACE "@VERSION@" "${PROJECT_VERSION}" readme_text "${readme_text}")
string(REPLACE "\r\n" "\n" readme_text "${readme_text}")
string(REPLACE "\n" "\r\n" readme_text "${readme_text}")
file(WRITE "${readme}" "${readme_text}")
install(FILES "${readme}" DESTINATION . COMPONENT ${component})
list(APPEND windows_root_files "${readme}")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "Quillet-${PROJECT_VERSION}-windows-x86_64")
# Only this component: the Linux desktop install rules stay out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${component};/")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/package")
include(CPack)

include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)
