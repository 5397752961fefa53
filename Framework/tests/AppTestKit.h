// A tiny program on the application side of the framework, for its tests:
// resources (menu 128 with File, Edit and Test popups, accelerators, the
// document string), an application whose InitInstance follows the usual
// start-up order, a document, a frame and a view with an editor in it.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "AfxAppRun.h"
#include "AfxResources.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"

class QPlainTextEdit;
class QMenu;

// Command numbers of the Test popup.
constexpr UINT kCmdBoth = 40001;           // handled by the view and the application
constexpr UINT kCmdAppOnly = 40002;        // handled by the application only
constexpr UINT kCmdNobody = 40003;         // handled by nobody
constexpr UINT kCmdGrayedHandled = 40004;  // grayed in the template, handled by the frame
constexpr UINT kCmdLoad = 1006;            // the view's "button", sent by F5

// What the handlers saw; reset by AppTestKit::Reset.
struct HandlerLog {
    int viewBoth = 0;
    int appBoth = 0;
    int appOnly = 0;
    int viewLoad = 0;
    int initialUpdates = 0;
};
HandlerLog& Handled();

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    void Serialize(CArchive& ar) override;
    // Bytes Serialize writes (none by default), in writes of at most 4 KiB;
    // failStore makes it fail.
    static std::string s_payload;
    static bool s_failStore;
};

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnGrayedHandled() {}
    // Makes the next frames fail in PreCreateWindow or OnCreate.
    static bool s_failPreCreate;
    static bool s_failCreate;

protected:
    DECLARE_MESSAGE_MAP()
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnInitialUpdate() override;
    void OnBoth() { ++Handled().viewBoth; }
    void OnLoad() { ++Handled().viewLoad; }
    // The editor inside the view. Lent.
    QPlainTextEdit* Editor() const { return m_editor; }

protected:
    QWidget* BuildViewWidget(QWidget* parent) override;
    DECLARE_MESSAGE_MAP()
private:
    QPlainTextEdit* m_editor = nullptr;
};

class TestApp : public CWinApp {
public:
    BOOL InitInstance() override;
    void OnBoth() { ++Handled().appBoth; }
    void OnAppOnly() { ++Handled().appOnly; }

protected:
    DECLARE_MESSAGE_MAP()
};

// One run of the test program: construct the application, start it with a
// command line, and end it like the entry point does.
class AppRun : public AfxAppRun {
public:
    explicit AppRun(const std::vector<std::string>& args = {});

    TestApp& App() const { return static_cast<TestApp&>(*BaseApp()); }
    CFrameWnd* Frame() const { return MainFrame(); }
    TestView* View() const;
    CDocument* Doc() const;
    // The recent-file list's paths, most recent first.
    std::vector<std::string> RecentFiles() const;
};

// Makes the test resources the program's.
void UseAppTestResources();
// Clears the handler log, the modal records and the profile, and makes the
// test resources the program's.
void ResetAppTestKit();
// The profile the test program uses.
AfxProfileName TestProfile();
