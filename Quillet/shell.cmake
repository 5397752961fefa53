# The Quillet program: the application object (Quillet.cpp), the main frame
# (MainFrm.cpp) and main(), on the window library; its install rules; and the
# tests of the program as a whole, in-process and as a process of its own.

# Compiled into each program that needs them rather than put in a library:
# nothing refers to theApp by name (the framework finds it through
# AfxGetApp), so a linker taking Quillet.cpp from a static library would
# leave the application out.
set(quillet_shell_sources
  ${CMAKE_CURRENT_LIST_DIR}/Quillet.h ${CMAKE_CURRENT_LIST_DIR}/Quillet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrm.h ${CMAKE_CURRENT_LIST_DIR}/MainFrm.cpp)

# The program's start-up, shared by its main() and the test launcher below.
set(quillet_start_sources
  ${CMAKE_CURRENT_LIST_DIR}/QuilletStart.h ${CMAKE_CURRENT_LIST_DIR}/QuilletStart.cpp)

add_executable(Quillet ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${quillet_start_sources} ${quillet_shell_sources})
set_target_properties(Quillet PROPERTIES WIN32_EXECUTABLE ON)
if(WIN32)
  # The icons and version record Explorer shows, compiled by windres (MinGW)
  # or rc (MSVC).
  target_sources(Quillet PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Quillet.rc)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/Quillet.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/res/Quillet.ico ${CMAKE_CURRENT_LIST_DIR}/res/QuilletDoc.ico)
endif()
target_link_libraries(Quillet PRIVATE quillet_window project_version project_warnings)

# Quillet ending by itself once its first window has shown, for the process
# tests and the start-up benchmark (tests/ExitAfterShowMain.cpp); the same
# start-up and application as the program. Not installed.
add_executable(quillet_exit_after_show
  ${CMAKE_CURRENT_LIST_DIR}/tests/ExitAfterShowMain.cpp ${quillet_start_sources} ${quillet_shell_sources})
set_target_properties(quillet_exit_after_show PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(quillet_exit_after_show PRIVATE quillet_window project_version project_warnings)

# ---- Installing ---------------------------------------------------------------
# The program, and on Linux a menu entry with the application icon, so Quillet
# shows up in the desktop's application menu. Component "quillet":
#   cmake --install <build> --component quillet --prefix ~/.local
include(GNUInstallDirs)
install(TARGETS Quillet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quillet)
if(UNIX AND NOT APPLE)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/quillet.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT quillet)
  foreach(size 32 16)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/res/Quillet-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME quillet.png COMPONENT quillet)
  endforeach()
  tools_install_manual(${CMAKE_CURRENT_LIST_DIR}/Quillet.1 quillet)
endif()

# ---- Tests -------------------------------------------------------------------
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  include(GoogleTest)

  add_executable(quillet_shell_tests
    ${quillet_shell_sources}
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellTestKit.h
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellTestKit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellStartupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellAboutPrintTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellModalTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellCommandLineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellResourcesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellScreenshotTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ShellFirstWindowTest.cpp)
  if(WIN32)
    # The program file's Windows resources, as Explorer reads them.
    target_sources(quillet_shell_tests PRIVATE
      ${CMAKE_CURRENT_LIST_DIR}/tests/WindowsExeResources.h
      ${CMAKE_CURRENT_LIST_DIR}/tests/WindowsExeResources.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/ShellWindowsResourceTest.cpp)
    target_link_libraries(quillet_shell_tests PRIVATE version)
  endif()
  # The process tests run the program itself.
  add_dependencies(quillet_shell_tests Quillet quillet_exit_after_show)
  target_compile_definitions(quillet_shell_tests PRIVATE
    QUILLET_EXE="$<TARGET_FILE:Quillet>"
    QUILLET_EXIT_AFTER_SHOW_EXE="$<TARGET_FILE:quillet_exit_after_show>")
  target_link_libraries(quillet_shell_tests PRIVATE
    quillet_window afx_test_main afx_widget_shot Qt6::Test GTest::gtest project_version
    project_warnings)
  gtest_discover_tests(quillet_shell_tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)

  # The install rules put every file where a Linux desktop looks for it
  # (Windows: the package, checked by tools/windows-package-check.sh).
  if(NOT WIN32)
    add_test(NAME quillet_install
      COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
              -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
              -P ${CMAKE_CURRENT_LIST_DIR}/tests/ShellInstallCheck.cmake)
  endif()

  # The program on a real X server, driven by real keys (Xvfb, xdotool):
  # typing at start-up, the first window's size, a refused "?" replacement.
  if(NOT WIN32)
    # With memotool, also Fill In Data from the run command's folder.
    set(x11_memotool -)
    if(TARGET memotool)
      set(x11_memotool $<TARGET_FILE:memotool>)
    endif()
    add_test(NAME quillet_x11_input
      COMMAND bash ${PROJECT_SOURCE_DIR}/tools/tests/quillet-x11-test.sh
              $<TARGET_FILE:Quillet> $<TARGET_FILE:quillet_exit_after_show> ${x11_memotool})
    set_tests_properties(quillet_x11_input PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()

  # The run command: display check first, no second configure, a private
  # runtime folder.
  if(NOT WIN32)
    add_test(NAME run_quillet_script
      COMMAND bash ${PROJECT_SOURCE_DIR}/tools/tests/run-quillet-test.sh)
  endif()
endif()
