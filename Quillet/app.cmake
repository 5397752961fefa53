# Quillet's window side on the framework layer (afx): the memo form view, the
# Fill In Data dialog, the document and the program's resources, gathered in
# the static library quillet_window that the Quillet program and the window
# tests link.
find_package(Qt6 REQUIRED COMPONENTS Core Widgets)

# The icons (res/*.png listed in Quillet.qrc). rcc's output registers itself
# from a static initializer that nothing refers to, so a linker taking it from
# a static library would leave it out. Kept as an object library whose objects
# go straight into every program that links quillet_window, the icons are
# always there, with no Q_INIT_RESOURCE to remember.
add_library(quillet_icons OBJECT ${CMAKE_CURRENT_LIST_DIR}/Quillet.qrc)
set_target_properties(quillet_icons PROPERTIES AUTORCC ON)
target_link_libraries(quillet_icons PRIVATE Qt6::Core project_warnings)

add_library(quillet_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QuilletResources.h ${CMAKE_CURRENT_LIST_DIR}/QuilletResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuilletDoc.h ${CMAKE_CURRENT_LIST_DIR}/QuilletDoc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuilletView.h ${CMAKE_CURRENT_LIST_DIR}/QuilletView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FillDialog.h ${CMAKE_CURRENT_LIST_DIR}/FillDialog.cpp)
target_include_directories(quillet_window PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The view's header shows the framework's classes and the memo table.
target_link_libraries(quillet_window PUBLIC afx memo_generator PRIVATE project_version project_warnings)
target_sources(quillet_window INTERFACE $<TARGET_OBJECTS:quillet_icons>)

# ---- The program ----------------------------------------------------------
# The Quillet executable (CQuilletApp and theApp, CAboutDlg, CMainFrame and
# main) is built on top of this library: it links quillet_window, which brings
# afx, the memo store, the generator and the icons (shell.cmake).

# ---- Tests -------------------------------------------------------------------
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  include(GoogleTest)

  add_executable(quillet_view_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/QuilletViewFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/tests/QuilletViewFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/QuilletViewTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/QuilletViewFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/QuilletViewInputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/QuilletViewFillTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/FillDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/AccessibilityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/MemoTipTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/StaticTextTest.cpp)
  target_link_libraries(quillet_view_tests PRIVATE
    quillet_window afx_test_main afx_widget_shot Qt6::Test GTest::gtest project_warnings)
  # The store's test helpers (a file-size limit standing in for a full disk).
  target_include_directories(quillet_view_tests PRIVATE ${PROJECT_SOURCE_DIR}/MemoStore/tests)
  gtest_discover_tests(quillet_view_tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
  if(WIN32)
    # The statics once more with the system's own fonts: Qt's offscreen
    # platform has none on Windows, its windows platform has Windows' (under
    # Wine, Wine's Tahoma for the dialog font). Chosen on the command line:
    # Wine does not hand QT_QPA_PLATFORM to the program.
    add_test(NAME quillet_static_texts_windows_fonts
      COMMAND quillet_view_tests -platform windows --gtest_filter=StaticTextTest.*)
  endif()
endif()
