/*
 * Sets up each Quillet run for the shell tests and reads its state back. QuilletRun starts a
 * CQuilletApp and reaches the frame, view, document and the view's two controls through a chain:
 * frame, then active view, then dialog item, then its widget. Each accessor gives null as soon as
 * one link is missing. ShellTest's SetUp installs Quillet's resources, clears the recorded boxes
 * and the profile, and enters a sandbox. TearDown demands that every queued scripted answer was
 * used and that no top-level window remains, then leaves the sandbox and removes the profile
 * again. The other helpers make files in the sandbox, write memo databases and read back bytes,
 * recent files and message boxes.
 */
#include "ShellTestKit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <fstream>
#include <iterator>

#include "AfxListBox.h"
#include "AfxModal.h"
#include "AfxResources.h"
#include "CDialog.h"
#include "MainFrm.h"
#include "MemoStore.h"
#include "Quillet.h"
#include "QuilletDoc.h"
#include "QuilletResources.h"
#include "QuilletView.h"

// ---- One run ------------------------------------------------------------------

QuilletRun::QuilletRun(const std::vector<std::string>& args)
    : AfxAppRun(std::make_unique<CQuilletApp>(), "/usr/local/bin/Quillet", args) {}

// The static_cast holds because the constructor above always hands the base run a CQuilletApp.
CQuilletApp& QuilletRun::App() const {
    return static_cast<CQuilletApp&>(*BaseApp());
}

// Null when there is no main frame or it is not a CMainFrame; View and Doc rely on that to return
// null too.
CMainFrame* QuilletRun::Frame() const {
    return dynamic_cast<CMainFrame*>(MainFrame());
}

CQuilletView* QuilletRun::View() const {
    CMainFrame* frame = Frame();
    return frame ? dynamic_cast<CQuilletView*>(frame->GetActiveView()) : nullptr;
}

CQuilletDoc* QuilletRun::Doc() const {
    CMainFrame* frame = Frame();
    return frame ? dynamic_cast<CQuilletDoc*>(frame->GetActiveDocument()) : nullptr;
}

// Asks for activation and then waits for the window system to deliver it. False means there is no
// window, or it never became active.
bool QuilletRun::Activate() const {
    QMainWindow* window = Window();
    if (window == nullptr) return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Emits aboutToShow without showing the popup, so the menu's update handlers run and set each
// item's state before the actions are read. An unknown title gives an empty list.
QList<QAction*> QuilletRun::OpenMenu(const QString& title) const {
    QMenu* menu = Popup(title);
    if (menu == nullptr) return {};
    emit menu->aboutToShow();
    return menu->actions();
}

// View, dialog item, widget: any missing step, or a widget of another type, gives null rather than
// a crash.
AfxListBox* QuilletRun::List() const {
    CQuilletView* view = View();
    CWnd* control = view ? view->GetDlgItem(IDC_MEMO_LIST) : nullptr;
    return control ? dynamic_cast<AfxListBox*>(control->GetSafeHwnd()) : nullptr;
}

QPlainTextEdit* QuilletRun::Editor() const {
    CQuilletView* view = View();
    CWnd* control = view ? view->GetDlgItem(IDC_MEMO_TEXT) : nullptr;
    return control ? qobject_cast<QPlainTextEdit*>(control->GetSafeHwnd()) : nullptr;
}

// Walks the view's first m_memoCount slots in order; a slot without text shows as "<empty slot>"
// so a gap is visible in a comparison.
std::vector<std::string> QuilletRun::Memos() const {
    std::vector<std::string> memos;
    CQuilletView* view = View();
    if (view == nullptr) return memos;
    for (int k = 0; k < view->m_memoCount; ++k) {
        const char* text = GetMemoText(view->m_memos, k);
        memos.emplace_back(text ? text : "<empty slot>");
    }
    return memos;
}

// Types each text into the memo editor and saves it as the user's Save would, one memo per text in
// order. Needs a started run, since the view is not checked for null.
void QuilletRun::AddMemos(const std::vector<std::string>& texts) const {
    CQuilletView* view = View();
    for (const std::string& text : texts) {
        view->GetDlgItem(IDC_MEMO_TEXT)->SetWindowText(text.c_str());
        view->OnSaveMemo();
    }
}

// ---- Fixture ------------------------------------------------------------------

void ShellTest::SetUp() {
    // Resources go in first, so every run in the test finds Quillet's menus, strings and dialogs.
    AfxSetResources(&QuilletResources());
    AfxTest::ClearRecords();
    RemoveProfile();

    // A failed ASSERT here ends SetUp early, before pdf_ is set.
    ASSERT_TRUE(sandbox_.Enter());
    pdf_ = sandbox_.Path() + "/printed.pdf";
    // Clears the printer a previous test may have set, so each test chooses its own.
    qunsetenv("QUILLET_PDF_PRINTER");
}

void ShellTest::TearDown() {
    // Every scripted answer a test queued must have been used.
    EXPECT_FALSE(AfxTest::TakeDialogScript().has_value()) << "a dialog script was not used";
    EXPECT_FALSE(AfxTest::TakeMessageBoxAnswer().has_value())
        << "a message box answer was not used";
    EXPECT_FALSE(AfxTest::TakeFileDialogAnswer().has_value())
        << "a file dialog answer was not used";
    EXPECT_FALSE(AfxTest::TakePrintDialogAnswer().has_value())
        << "a print dialog answer was not used";
    // The checks above take at most one item of each kind. This loop keeps taking while any queue
    // still yields one, so the next test starts with all four empty.
    while (AfxTest::TakeDialogScript() || AfxTest::TakeMessageBoxAnswer() ||
           AfxTest::TakeFileDialogAnswer() || AfxTest::TakePrintDialogAnswer()) {
    }
    // No window may outlive its run.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    // Runs after the window check, then the sandbox is left and the profile removed, mirroring
    // SetUp in reverse.
    qunsetenv("QUILLET_PDF_PRINTER");
    sandbox_.Leave();
    RemoveProfile();
}

// The same key and name that the startup test expects the program to report as its profile.
AfxProfileName ShellTest::Profile() {
    return {"Local AppWizard-Generated Applications", "Quillet"};
}

QString ShellTest::ProfileFile() {
    return QString::fromStdString(AfxProfileFile(Profile()));
}

void ShellTest::RemoveProfile() {
    std::string reason;
    ASSERT_TRUE(AfxRemoveProfile(Profile(), reason)) << reason;
}

// Reads File1, File2 and so on, stopping at the first missing key: with File1 and File3 only, the
// list is just File1.
QStringList ShellTest::ProfileRecentFiles() {
    std::unique_ptr<QSettings> settings = AfxOpenProfile(Profile());
    QStringList files;
    for (int i = 1;; ++i) {
        const QVariant value = settings->value(QStringLiteral("Recent File List/File%1").arg(i));
        if (!value.isValid()) break;
        files << value.toString();
    }
    return files;
}

std::string ShellTest::TestPath(const std::string& name) const {
    // As the program spells a full path: with "\" on Windows.
    return QDir::toNativeSeparators(sandbox_.WorkDir() + "/" + QString::fromStdString(name))
        .toStdString();
}

// Truncates any existing file. A failed write marks the test failed but still returns the path.
std::string ShellTest::MakeFile(const std::string& name, const std::string& bytes) const {
    const std::string path = TestPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
}

// AppendMemo advances count for each text. The texts are freed before the ASSERT, so a failed
// write does not skip the freeing.
void ShellTest::WriteMemoDatabase(const std::vector<std::string>& texts) {
    auto table = std::make_unique<MemoTable>();
    int count = 0;
    for (const std::string& text : texts)
        AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
    const FileStatus status = WriteMemoFile(MemoFilePath().c_str(), count, *table);
    FreeMemoTexts(*table);
    ASSERT_TRUE(status.ok()) << status.message;
}

// Opening at the end makes tellg the file's size, so the buffer is sized before reading. A missing
// file gives "<missing>"; an empty file gives "".
std::string ShellTest::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return "<missing>";
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Only the text of each recorded box is kept, in the order the boxes were shown.
std::vector<std::string> ShellTest::Messages() {
    std::vector<std::string> texts;
    for (const AfxTest::MessageBoxRecord& box : AfxTest::MessageBoxesShown())
        texts.push_back(box.text);
    return texts;
}
