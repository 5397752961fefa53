# The Windows installer, Quillet-<version>-windows-x86_64.msi, made by the
# `msi` target with msitools' wixl (an MSI compiler that runs on Linux):
#   cmake --build build-mingw --target msi
# Included by WindowsPackage.cmake, whose lists say what goes in: the same
# files as the zip (windows_root_files, and windows_<dir>_files for each
# plugin folder in windows_plugin_dirs).
#
# It installs for the current user alone, without administrator rights
# (InstallScope perUser: no ALLUSERS, and the package says it needs no
# elevation), into the user's programs folder, %LOCALAPPDATA%\Programs\Quillet.
# A Start menu shortcut starts Quillet.exe in the user's Documents folder, so
# random.dat and other files a user makes stay out of the program's folder.
# The installed-programs list shows it with its version.
#
# Uninstalling removes every file, the shortcut and the folders it made. The
# user's data is never the installer's: C:\Palm, the logs on C:\, and
# Quillet's settings under HKCU\Software\Local AppWizard-Generated
# Applications\Quillet stay. Each component's key path is a value of its own
# under HKCU\Software\Quillet tools\Installer (a per-user component needs a
# registry key path), which uninstalling removes.
find_program(WIXL_EXECUTABLE wixl)
if(NOT WIXL_EXECUTABLE)
  message(STATUS "Windows installer: wixl (package wixl) not found; no msi target")
  return()
endif()

# Fixed for the product's life: upgrades find the installed version through
# it. The product code and component GUIDs are derived from it, so the same
# source gives the same package.
set(msi_upgrade_code 6F0D5A3C-2B7E-4C51-9E28-3A1D7B64C0E5)
string(UUID msi_product_code NAMESPACE ${msi_upgrade_code}
       NAME "product ${PROJECT_VERSION}" TYPE SHA1 UPPER)
function(msi_component_guid name out)
  string(UUID guid NAMESPACE ${msi_upgrade_code} NAME "component ${name}" TYPE SHA1 UPPER)
  set(${out} ${guid} PARENT_SCOPE)
endfunction()

set(msi_key [[Software\Quillet tools\Installer]])
set(file_number 0)
# Appends to `wxs` one component holding FILES, with its key path and, when
# REMOVE_ID is given, the removal of its folder on uninstall.
macro(msi_component id remove_id)
  msi_component_guid(${id} guid)
  string(APPEND wxs "            <Component Id=\"${id}\" Guid=\"${guid}\">\n")
  foreach(file IN ITEMS ${ARGN})
    math(EXPR file_number "${file_number} + 1")
    string(APPEND wxs "              <File Id=\"file${file_number}\" Source=\"$<PATH:RELATIVE_PATH,${file},/>\"/>\n")
  endforeach()
  string(APPEND wxs "              <RegistryValue Root=\"HKCU\" Key=\"${msi_key}\" Name=\"${id}\" Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>\n")
  string(APPEND wxs "              <RemoveFolder Id=\"${remove_id}\" On=\"uninstall\"/>\n")
  string(APPEND wxs "            </Component>\n")
  list(APPEND msi_components ${id})
endmacro()

set(msi_components)
set(wxs "")
msi_component(ProgramFiles RemoveProgramFolder ${windows_root_files})
foreach(dir IN LISTS windows_plugin_dirs)
  string(APPEND wxs "            <Directory Id=\"dir_${dir}\" Name=\"${dir}\">\n")
  msi_component(Plugins_${dir} Remove_${dir} ${windows_${dir}_files})
  string(APPEND wxs "            </Directory>\n")
endforeach()
set(msi_program_folder "${wxs}")

msi_component_guid(StartMenu start_menu_guid)
set(msi_feature "")
foreach(id IN LISTS msi_components ITEMS StartMenu)
  string(APPEND msi_feature "      <ComponentRef Id=\"${id}\"/>\n")
endforeach()

set(msi_name "Quillet-${PROJECT_VERSION}-windows-x86_64")
set(msi_wxs "${CMAKE_BINARY_DIR}/package/${msi_name}.wxs")
set(msi_file "${CMAKE_BINARY_DIR}/package/${msi_name}.msi")
file(GENERATE OUTPUT "${msi_wxs}" CONTENT "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- Made by cmake/WindowsInstaller.cmake; compile with wixl -a x64 in the
     folder / (wixl reads sources only by relative paths). -->
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"${msi_product_code}\" Name=\"Quillet\" Language=\"1033\"
           Version=\"${PROJECT_VERSION}\" Manufacturer=\"Quillet tools team\"
           UpgradeCode=\"${msi_upgrade_code}\">
    <Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\"perUser\"
             Description=\"Quillet ${PROJECT_VERSION}: Quillet, memotool, Defshift and Installer\"/>
    <MajorUpgrade DowngradeErrorMessage=\"A newer version of Quillet is already installed.\"/>
    <Media Id=\"1\" Cabinet=\"quillet.cab\" EmbedCab=\"yes\"/>
    <Icon Id=\"Quillet.ico\" SourceFile=\"$<PATH:RELATIVE_PATH,${PROJECT_SOURCE_DIR}/Quillet/res/Quillet.ico,/>\"/>
    <Property Id=\"ARPPRODUCTICON\" Value=\"Quillet.ico\"/>
    <Property Id=\"ARPNOMODIFY\" Value=\"1\"/>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"LocalAppDataFolder\">
        <Directory Id=\"UserProgramsFolder\" Name=\"Programs\">
          <Directory Id=\"INSTALLDIR\" Name=\"Quillet\">
${msi_program_folder}          </Directory>
        </Directory>
      </Directory>
      <Directory Id=\"ProgramMenuFolder\">
        <Component Id=\"StartMenu\" Guid=\"${start_menu_guid}\">
          <Shortcut Id=\"QuilletShortcut\" Name=\"Quillet\" Description=\"Memo editor and test-data generator\"
                    Target=\"[INSTALLDIR]Quillet.exe\" WorkingDirectory=\"PersonalFolder\"/>
          <RegistryValue Root=\"HKCU\" Key=\"${msi_key}\" Name=\"StartMenu\" Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>
        </Component>
      </Directory>
      <Directory Id=\"PersonalFolder\"/>
    </Directory>
    <Feature Id=\"Complete\" Title=\"Quillet\" Level=\"1\">
${msi_feature}    </Feature>
  </Product>
</Wix>
")

add_custom_command(
  OUTPUT "${msi_file}"
  COMMAND "${WIXL_EXECUTABLE}" -a x64 -o "${msi_file}" "${msi_wxs}"
  # wixl takes only relative source paths, from its working folder.
  WORKING_DIRECTORY /
  DEPENDS "${msi_wxs}" ${package_parts} "${readme}"
  COMMENT "Making ${msi_name}.msi with wixl"
  VERBATIM)
add_custom_target(msi DEPENDS "${msi_file}")
