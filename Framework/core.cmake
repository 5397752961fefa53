# The window core of the framework layer: windows, views, dialogs, controls,
# data exchange, the code page and the modal hooks.
target_sources(afx PRIVATE
  AfxModal.cpp
  AfxUiText.h AfxUiText.cpp
  AfxWidgetText.h AfxWidgetText.cpp
  AfxPlainTextEdit.h AfxPlainTextEdit.cpp
  AfxCp1252QString.h AfxCp1252QString.cpp
  CWnd.cpp
  CView.h CView.cpp
  CScrollView.h CScrollView.cpp
  CFormView.h CFormView.cpp
  CDialog.h CDialog.cpp
  CDataExchange.h CDataExchange.cpp
  CEdit.h CEdit.cpp
  AfxListModel.h AfxListModel.cpp
  AfxListBox.h AfxListBox.cpp
  AfxListLineDelegate.h AfxListLineDelegate.cpp
  CListBox.h CListBox.cpp
  DialogBuilder.h DialogBuilder.cpp)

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
