# The window core of the framework layer: windows, views, dialogs, controls,
# data exchange, the code page and the modal hooks.
target_sources(afx PRIVATE
  core/AfxModal.cpp
  core/AfxUiText.h core/AfxUiText.cpp
  core/AfxWidgetText.h core/AfxWidgetText.cpp
  core/AfxPlainTextEdit.h core/AfxPlainTextEdit.cpp
  core/AfxCp1252QString.h core/AfxCp1252QString.cpp
  core/CWnd.cpp
  core/CView.h core/CView.cpp
  core/CScrollView.h core/CScrollView.cpp
  core/CFormView.h core/CFormView.cpp
  core/CDialog.h core/CDialog.cpp
  core/CDataExchange.h core/CDataExchange.cpp
  core/CEdit.h core/CEdit.cpp
  core/AfxListModel.h core/AfxListModel.cpp
  core/AfxListBox.h core/AfxListBox.cpp
  core/AfxListLineDelegate.h core/AfxListLineDelegate.cpp
  core/CListBox.h core/CListBox.cpp
  core/DialogBuilder.h core/DialogBuilder.cpp)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  include(GoogleTest)

  # Saves PNG pictures of widgets; for tests that want to look at a window.
  add_library(afx_widget_shot STATIC tests/WidgetShot.h tests/WidgetShot.cpp)
  target_include_directories(afx_widget_shot PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(afx_widget_shot PRIVATE
    AFX_SCREENSHOT_DEFAULT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  target_link_libraries(afx_widget_shot PUBLIC Qt6::Widgets PRIVATE project_warnings)

  add_executable(afx_core_tests
    tests/CoreTestResources.h tests/CoreTestResources.cpp
    tests/CodepageTest.cpp
    tests/MessageMapTest.cpp
    tests/DialogBuilderTest.cpp
    tests/DataExchangeTest.cpp
    tests/DialogRunTest.cpp
    tests/ListBoxTest.cpp
    tests/EditTextTest.cpp
    tests/MessageBoxTest.cpp
    tests/FormViewTest.cpp)
  target_link_libraries(afx_core_tests PRIVATE
    afx_test_main afx afx_widget_shot Qt6::Test GTest::gtest project_warnings)
  gtest_discover_tests(afx_core_tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endif()
