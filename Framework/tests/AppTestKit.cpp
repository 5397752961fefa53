/*
 * Builds a small application-side program for the framework's tests. It has a resource set (menu,
 * accelerators and strings, all under number 128) built once on first use. A shared log counts
 * which handler a command reached. Its document, frame and view carry static switches that make
 * saving or frame creation fail. TestApp::InitInstance registers one single-document template
 * joining those three classes to resource 128, then runs the shell command parsed from the command
 * line. The next lines rely on that command having set m_pMainWnd. AppRun wraps one run and
 * reaches the frame, view, document and recent-file list through the main frame. ResetAppTestKit
 * puts the shared statics, the log, the modal records, the profile and the printer settings back
 * to their defaults.
 */
#include "AppTestKit.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>

#include "AfxModal.h"
#include "AfxPrinting.h"
#include "AfxProfile.h"
#include "AfxRes.h"
#include "CArchive.h"
#include "CRecentFileList.h"
#include "CSingleDocTemplate.h"

namespace {
// The set is built by the lambda on the first call only and lives until the program ends, so the
// pointer that UseAppTestResources passes to AfxSetResources stays valid for every run.
const AfxResourceSet& Resources() {
    static const AfxResourceSet set = [] {
        AfxResourceSet r;
        // Menu 128 shares its number with the document template registered in InitInstance.
        // kCmdNobody has no entry in any message map here. kCmdGrayedHandled starts grayed but
        // TestFrame maps it, and the single MRU entry also starts grayed.
        r.menus[128] = MenuTemplate{{
            {"&File",
             {{ID_FILE_NEW, "&New\tCtrl+N", MF_STRING},
              {ID_FILE_OPEN, "&Open...\tCtrl+O", MF_STRING},
              {ID_FILE_SAVE, "&Save\tCtrl+S", MF_STRING},
              {ID_FILE_SAVE_AS, "Save &As...", MF_STRING},
              {0, nullptr, MF_SEPARATOR},
              {ID_FILE_PRINT, "&Print...\tCtrl+P", MF_STRING},
              {ID_FILE_PRINT_PREVIEW, "Print Pre&view", MF_STRING},
              {ID_FILE_PRINT_SETUP, "P&rint Setup...", MF_STRING},
              {0, nullptr, MF_SEPARATOR},
              {ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED},
              {0, nullptr, MF_SEPARATOR},
              {ID_APP_EXIT, "E&xit", MF_STRING}}},
            {"&Edit",
             {{ID_EDIT_UNDO, "&Undo\tCtrl+Z", MF_STRING},
              {0, nullptr, MF_SEPARATOR},
              {ID_EDIT_CUT, "Cu&t\tCtrl+X", MF_STRING},
              {ID_EDIT_COPY, "&Copy\tCtrl+C", MF_STRING},
              {ID_EDIT_PASTE, "&Paste\tCtrl+V", MF_STRING}}},
            {"&Test",
             {{kCmdBoth, "&Both\tCtrl+B", MF_STRING},
              {kCmdAppOnly, "&App only", MF_STRING},
              {kCmdNobody, "&Nobody", MF_STRING},
              {kCmdGrayedHandled, "&Grayed but handled", MF_GRAYED}}},
        }};
        // Several commands have two keys: copy on Ctrl+C and Ctrl+Insert, paste on Ctrl+V and
        // Shift+Insert, cut on Ctrl+X and Shift+Delete, undo on Ctrl+Z and Alt+Backspace. F5 sends
        // kCmdLoad, which the view maps with ON_BN_CLICKED rather than ON_COMMAND. kCmdNobody and
        // kCmdGrayedHandled have no key.
        r.accelerators[128] = {
            {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
            {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
            {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
            {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
            {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
            {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
            {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
            {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
            {FVIRTKEY, VK_F5, kCmdLoad},
            {FVIRTKEY, VK_F6, ID_NEXT_PANE},
            {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
            {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
            {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
            {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
            {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
            {FVIRTKEY | FCONTROL, 'B', kCmdBoth},
            {FVIRTKEY | FCONTROL | FSHIFT, 'A', kCmdAppOnly},
        };
        // Template 128's document string; its fields are split at each newline, so the runs of two
        // and three newlines leave the fields between them empty.
        r.strings[128] = "Tester\n\nTester\n\n\nTester.Document\nTester Document";
        r.strings[AFX_IDS_APP_TITLE] = "Tester";
        return r;
    }();
    return set;
}
}  // namespace

// A function-local static, so every handler and every test share one log; ResetAppTestKit replaces
// it with a fresh HandlerLog.
HandlerLog& Handled() {
    static HandlerLog log;
    return log;
}

// ---- Document, frame, view -------------------------------------------------

std::string TestDoc::s_payload;
// Like the frame's switches, these keep their values from one run to the next until
// ResetAppTestKit clears them.
bool TestDoc::s_failStore = false;

IMPLEMENT_DYNCREATE(TestDoc, CDocument)

void TestDoc::Serialize(CArchive& ar) {
    // Loading reads nothing, so opening a file leaves s_payload as it is and the document holds no
    // data.
    if (!ar.IsStoring()) return;
    // In pieces, as a real document writes its records, so a save makes
    // several writes that a test can fail one by one.
    constexpr std::size_t kPiece = 4096;
    for (std::size_t at = 0; at < s_payload.size(); at += kPiece) {
        // The last piece takes what is left. For example, 10000 bytes give writes of 4096, 4096
        // and 1808, and an empty payload gives no write at all.
        const std::size_t piece = std::min(kPiece, s_payload.size() - at);
        ar.Write(s_payload.data() + at, static_cast<UINT>(piece));
    }
    // The failure comes only after every piece has been written, so a failing save has still made
    // all its writes.
    if (s_failStore) ar.Fail("the test made it fail");
}

bool TestFrame::s_failPreCreate = false;
bool TestFrame::s_failCreate = false;

IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(kCmdGrayedHandled, OnGrayedHandled)
END_MESSAGE_MAP()

int TestFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Either a failing base OnCreate or the test switch returns -1, which makes the frame's
    // creation fail.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1 || s_failCreate) return -1;
    return 0;
}

BOOL TestFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The switch is checked first, so while it is set the base PreCreateWindow is never called.
    return !s_failPreCreate && CFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE;
}

IMPLEMENT_DYNCREATE(TestView, CView)

BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
ON_COMMAND(kCmdBoth, OnBoth)
ON_BN_CLICKED(kCmdLoad, OnLoad)
END_MESSAGE_MAP()

void TestView::OnInitialUpdate() {
    // Only counts the call; the base CView::OnInitialUpdate is not called here.
    ++Handled().initialUpdates;
}

QWidget* TestView::BuildViewWidget(QWidget* parent) {
    auto* widget = new QWidget(parent);
    // The editor is a child of the returned widget, so it is destroyed with that widget; m_editor
    // only borrows it.
    m_editor = new QPlainTextEdit(widget);
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(m_editor);
    return widget;
}

// ---- Application --------------------------------------------------------------

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
ON_COMMAND(kCmdBoth, OnBoth)
ON_COMMAND(kCmdAppOnly, OnAppOnly)
END_MESSAGE_MAP()

BOOL TestApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    // This key must equal the first field of TestProfile, so that ResetAppTestKit removes the same
    // profile this run writes.
    SetRegistryKey("Local AppWizard-Generated Applications");
    // Keeps up to four entries in the recent-file list.
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                          RUNTIME_CLASS(TestView)));
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // A failed shell command (for example a frame that the test switches make fail) ends start-up
    // before m_pMainWnd is used.
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

// ---- One run ----------------------------------------------------------------

AppRun::AppRun(const std::vector<std::string>& args)
    : AfxAppRun(std::make_unique<TestApp>(), "/opt/tester/bin/tester", args) {}

TestView* AppRun::View() const {
    CFrameWnd* frame = Frame();
    // Assumes the active view is a TestView, which holds because template 128 creates only
    // TestView; with no main frame the result is null.
    return frame ? static_cast<TestView*>(frame->GetActiveView()) : nullptr;
}

CDocument* AppRun::Doc() const {
    CFrameWnd* frame = Frame();
    return frame ? frame->GetActiveDocument() : nullptr;
}

// ---- Helpers ----------------------------------------------------------------

AfxProfileName TestProfile() {
    // The second field matches AFX_IDS_APP_TITLE in the resources and the key from InitInstance,
    // so this names the profile the program writes.
    return {"Local AppWizard-Generated Applications", "Tester"};
}

void UseAppTestResources() {
    AfxSetResources(&Resources());
}

// The resources are installed first, so anything later that looks at resources finds the test set.
void ResetAppTestKit() {
    UseAppTestResources();
    Handled() = HandlerLog{};
    AfxTest::ClearRecords();
    std::string reason;
    // The result and reason are not checked, so the reset goes on the same way whether or not a
    // profile existed.
    AfxRemoveProfile(TestProfile(), reason);
    TestDoc::s_payload.clear();
    TestDoc::s_failStore = false;
    TestFrame::s_failPreCreate = false;
    TestFrame::s_failCreate = false;
    qunsetenv("QUILLET_PDF_PRINTER");
    AfxTest::HideSystemPrinters(false);
}

std::vector<std::string> AppRun::RecentFiles() const {
    std::vector<std::string> paths;
    const CRecentFileList* list = App().GetRecentFileList();
    // Copies the paths in the list's own index order; with no list the result is empty.
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
        paths.push_back((*list)[i].str());
    return paths;
}
