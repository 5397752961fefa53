# The application side of the framework layer: application object, command
# line, profile and recent files, documents and templates, the main frame
# with its menus and accelerators, file dialogs, printing and print preview.
target_sources(afx PRIVATE
  app/AfxFileDialog.h app/AfxFileDialog.cpp
  app/AfxFileLayer.h app/AfxFileLayer.cpp
  app/AfxKeys.h app/AfxKeys.cpp
  app/AfxPath.h app/AfxPath.cpp
  app/AfxPdfOutput.h app/AfxPdfOutput.cpp
  app/AfxPreviewPane.h app/AfxPreviewPane.cpp
  app/AfxPrinting.h app/AfxPrinting.cpp
  app/AfxProfile.h app/AfxProfile.cpp
  app/AfxSignals.h app/AfxSignals.cpp
  app/CArchive.h app/CArchive.cpp
  app/CCommandLineInfo.h app/CCommandLineInfo.cpp
  app/CDocTemplate.h app/CDocTemplate.cpp
  app/CDocument.h app/CDocument.cpp
  app/CFrameWnd.h app/CFrameWnd.cpp
  app/CPrintInfo.h app/CPrintInfo.cpp
  app/CRecentFileList.h app/CRecentFileList.cpp
  app/CSingleDocTemplate.h app/CSingleDocTemplate.cpp
  app/CViewPrint.cpp
  app/CWinApp.h app/CWinApp.cpp)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  include(GoogleTest)

  # The test program as a process of its own, started by the tests.
  add_executable(afx_app_demo tests/AppDemoMain.cpp tests/AppTestKit.h tests/AppTestKit.cpp)
  target_link_libraries(afx_app_demo PRIVATE afx afx_app_run project_warnings)

  # One real document save, for tools/fault-inject-doc-save.sh.
  add_executable(afx_doc_save_driver tests/DocSaveDriver.cpp tests/AppTestKit.h tests/AppTestKit.cpp)
  target_link_libraries(afx_doc_save_driver PRIVATE afx afx_app_run project_warnings)

  add_executable(afx_app_tests
    tests/AppTestKit.h tests/AppTestKit.cpp
    tests/DocumentSaveFaultTest.cpp
    tests/AppShellTest.cpp
    tests/CommandLineTest.cpp
    tests/FileCommandTest.cpp
    tests/FileDialogFilterTest.cpp
    tests/FileDialogColumnsTest.cpp
    tests/PrintTest.cpp
    tests/RecentFileListTest.cpp
    tests/ShellCommandTest.cpp)
  add_dependencies(afx_app_tests afx_app_demo)
  if(NOT WIN32)
    # FIFOs, links and owners: the files the framework opens itself, judged
    # by the file layer on what it found.
    target_sources(afx_app_tests PRIVATE
      tests/AfxFifo.h tests/AfxFifo.cpp tests/DocumentFileLayerTest.cpp)
    include(${PROJECT_SOURCE_DIR}/testsupport/TestSupport.cmake)
    target_link_libraries(afx_app_tests PRIVATE test_race_harness)
  endif()
  if(WIN32)
    # The registry profile and the flags that only Windows has.
    target_sources(afx_app_tests PRIVATE
      tests/WindowsProfileTest.cpp tests/WindowsRegistry.h tests/WindowsRegistry.cpp)
  endif()
  target_compile_definitions(afx_app_tests PRIVATE
    AFX_APP_DEMO="$<TARGET_FILE:afx_app_demo>")
  target_link_libraries(afx_app_tests PRIVATE
    afx_test_main afx afx_widget_shot safe_file Qt6::Test GTest::gtest project_warnings)
  gtest_discover_tests(afx_app_tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)

  # A bounded run of tools/fault-inject-doc-save.sh: each system call of one
  # Save failing once. Skipped where strace is missing or may not trace, and
  # in a sanitizer build, whose runtime makes system calls of its own inside
  # the save (a failed write there stops the sanitizer, not the save).
  if(UNIX AND NOT CMAKE_CROSSCOMPILING AND NOT TOOLS_SANITIZE)
    add_test(NAME DocSaveFaultInjectionShort
             COMMAND ${PROJECT_SOURCE_DIR}/tools/fault-inject-doc-save.sh -q
                     $<TARGET_FILE:afx_doc_save_driver>)
    set_tests_properties(DocSaveFaultInjectionShort PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
endif()
