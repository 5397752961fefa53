// The main window of a started program: title, menus, menu disabling,
// accelerators and routing, the editor's own keys, closing.
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <ostream>

#include "AfxModal.h"
#include "AfxRes.h"
#include "AppTestKit.h"
#include "CSingleDocTemplate.h"

namespace {
// ResetAppTestKit runs before and after each test, so kit state that one test changes does not
// reach the next.
class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAppTestKit(); }
    void TearDown() override { ResetAppTestKit(); }

    // The texts of a popup's items, "-" for a separator, with "(off)" after
    // disabled items.
    static std::vector<std::string> Items(QMenu* menu) {
        // An item's text keeps its tab and shortcut: a disabled "&Nobody" gives "&Nobody (off)"
        // and an enabled "&Undo\tCtrl+Z" stays as it is.
        std::vector<std::string> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                items.emplace_back("-");
            } else {
                items.push_back(action->text().toStdString() +
                                (action->isEnabled() ? "" : " (off)"));
            }
        }
        return items;
    }

    // Qt shortcuts with window context fire only in the active window, so the key tests activate
    // the frame first.
    static void Activate(AppRun& run) {
        QWidget* window = run.Frame()->GetSafeHwnd();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

TEST_F(AppShellTest, StartsWithUntitledTitleMenusAndNoBars) {
    AppRun run;
    ASSERT_TRUE(run.Started());
    QMainWindow* window = run.Frame()->GetMainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Tester");
    EXPECT_EQ(run.Doc()->GetTitle().str(), "Untitled");
    EXPECT_TRUE(run.Doc()->GetPathName().IsEmpty());
    // The view got exactly one initial update during start-up.
    EXPECT_EQ(Handled().initialUpdates, 1);
    EXPECT_EQ(window->centralWidget(), run.View()->GetSafeHwnd());
    EXPECT_TRUE(window->findChildren<QToolBar*>().isEmpty());
    EXPECT_EQ(window->findChild<QStatusBar*>(), nullptr);

    std::vector<std::string> titles;
    for (QAction* action : window->menuBar()->actions())
        titles.push_back(action->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Test"}));
    // As built from the template, before any menu opened.
    EXPECT_EQ(
        Items(run.Popup("&File")),
        (std::vector<std::string>{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S",
                                  "Save &As...", "-", "&Print...\tCtrl+P", "Print Pre&view",
                                  "P&rint Setup...", "-", "Recent File (off)", "-", "E&xit"}));
    // The Edit items are still enabled because no update pass has run on them yet.
    EXPECT_EQ(Items(run.Popup("&Edit")),
              (std::vector<std::string>{"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                        "&Paste\tCtrl+V"}));
}

TEST_F(AppShellTest, OpeningAMenuDisablesItemsNobodyHandles) {
    AppRun run;
    // Emitting aboutToShow runs each popup's update pass without showing the popup.
    for (const char* popup : {"&File", "&Edit", "&Test"})
        emit run.Popup(popup)->aboutToShow();
    // Every File item has a handler, so the pass changes nothing here; "Recent File" was already
    // off.
    EXPECT_EQ(
        Items(run.Popup("&File")),
        (std::vector<std::string>{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S",
                                  "Save &As...", "-", "&Print...\tCtrl+P", "Print Pre&view",
                                  "P&rint Setup...", "-", "Recent File (off)", "-", "E&xit"}));
    EXPECT_EQ(Items(run.Popup("&Edit")),
              (std::vector<std::string>{"&Undo\tCtrl+Z (off)", "-", "Cu&t\tCtrl+X (off)",
                                        "&Copy\tCtrl+C (off)", "&Paste\tCtrl+V (off)"}));
    // View, application, nobody; a grayed template item whose command has a
    // handler (in the frame) is enabled.
    EXPECT_EQ(Items(run.Popup("&Test")),
              (std::vector<std::string>{"&Both\tCtrl+B", "&App only", "&Nobody (off)",
                                        "&Grayed but handled"}));
}

// The actions are triggered by index: 0, 1 and 2 are Both, App only and Nobody, as they are
// listed.
TEST_F(AppShellTest, MenuItemRunsItsCommandThroughTheRoute) {
    AppRun run;
    QMenu* test = run.Popup("&Test");
    test->actions().at(0)->trigger();  // Both: the view comes first
    test->actions().at(1)->trigger();  // App only
    test->actions().at(2)->trigger();  // Nobody: nothing happens
    EXPECT_EQ(Handled().viewBoth, 1);
    // appBoth staying 0 shows that the view handled Both and the route went no further.
    EXPECT_EQ(Handled().appBoth, 0);
    EXPECT_EQ(Handled().appOnly, 1);
}

// Ctrl+B reaches Both and Ctrl+Shift+A reaches App only. F5 is sent twice, once from the editor
// and once from the menu bar, and viewLoad becomes 2, so the focused widget does not matter.
TEST_F(AppShellTest, AcceleratorsSendTheirCommandsWhereverTheFocusIs) {
    AppRun run;
    Activate(run);
    QPlainTextEdit* editor = run.View()->Editor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_F5);
    QTest::keyClick(run.Popup("&File")->parentWidget(), Qt::Key_F5);  // the menu bar
    // F6 and Shift+F6 have no handler: nothing happens.
    QTest::keyClick(editor, Qt::Key_F6);
    QTest::keyClick(editor, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(Handled().viewBoth, 1);
    EXPECT_EQ(Handled().appBoth, 0);
    EXPECT_EQ(Handled().appOnly, 1);
    EXPECT_EQ(Handled().viewLoad, 2);
    // None of these keys types anything into the editor.
    EXPECT_TRUE(editor->toPlainText().isEmpty());
}

// Ctrl+V, Ctrl+Z and Ctrl+X reach the focused editor as editing keys, even though the Edit menu
// shows them as accelerators.
TEST_F(AppShellTest, EditKeysStillReachTheFocusedEditor) {
    AppRun run;
    Activate(run);
    QPlainTextEdit* editor = run.View()->Editor();
    editor->setFocus();
    QApplication::clipboard()->setText("pasted");
    QTest::keyClicks(editor, "ab");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText().toStdString(), "abpasted");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText().toStdString(), "ab");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "ab");
    // Shift+Insert pastes "ab", the text the cut just put on the clipboard.
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(editor->toPlainText().toStdString(), "ab");
}

TEST_F(AppShellTest, ExitNeverAsksForAnUnmodifiedDocument) {
    AppRun run;
    QPointer<QWidget> window = run.Frame()->GetSafeHwnd();
    run.Command(ID_APP_EXIT);
    // The window is deleted through a deferred deletion, so the QPointer turns null only after the
    // flush.
    FlushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(run.App().m_pMainWnd, nullptr);
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
}

TEST_F(AppShellTest, ClosingAModifiedDocumentAsksAndCancelKeepsTheWindow) {
    AppRun run;
    run.Doc()->SetModifiedFlag(TRUE);
    // The answer is queued before close() because the scripted modal consumes it when the box
    // opens.
    AfxTest::AnswerNextMessageBox(IDCANCEL);
    run.Frame()->GetSafeHwnd()->close();
    FlushDeletes();
    ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
    // The question names the document, here "Untitled".
    EXPECT_NE(AfxTest::MessageBoxesShown()[0].text.find("Untitled"), std::string::npos);
    ASSERT_NE(run.Frame(), nullptr);
    EXPECT_TRUE(run.Frame()->GetSafeHwnd()->isVisible());

    // With No the document is not saved and the frame closes, so m_pMainWnd is cleared.
    AfxTest::AnswerNextMessageBox(IDNO);
    run.Frame()->GetSafeHwnd()->close();
    FlushDeletes();
    EXPECT_EQ(run.App().m_pMainWnd, nullptr);
}

TEST_F(AppShellTest, ANewDocumentReusesTheDocumentFrameAndView) {
    AppRun run;
    CDocument* doc = run.Doc();
    CView* view = run.View();
    run.Command(ID_FILE_NEW);
    EXPECT_EQ(run.Doc(), doc);
    EXPECT_EQ(run.View(), view);
    // File New reuses the same document and view objects and sends a second initial update; the
    // title stays "Untitled - Tester".
    EXPECT_EQ(Handled().initialUpdates, 2);
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Tester");
}

// Which creation step the test frame is told to fail.
struct FrameFailure {
    bool preCreate;
    bool create;
};

// Each case sets exactly one of the two flags, so preCreate alone names the failing step in the
// test name.
void PrintTo(const FrameFailure& c, std::ostream* out) {
    *out << (c.preCreate ? "PreCreateWindow" : "OnCreate");
}

class FrameCreationFails : public AppShellTest,
                           public ::testing::WithParamInterface<FrameFailure> {};

TEST_P(FrameCreationFails, StartUpReportsAndEnds) {
    TestFrame::s_failPreCreate = GetParam().preCreate;
    TestFrame::s_failCreate = GetParam().create;
    AppRun run;
    EXPECT_FALSE(run.Started());
    EXPECT_EQ(run.App().m_pMainWnd, nullptr);
    ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(AfxTest::MessageBoxesShown()[0].text, "Failed to create empty document.");
    FlushDeletes();
    // After the flush, neither failure leaves any top-level widget behind.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, FrameCreationFails,
                         ::testing::Values(FrameFailure{true, false}, FrameFailure{false, true}));
}  // namespace

namespace {
// Resource 128 holds the template's document strings; empty fields still return TRUE.
TEST(DocTemplateTest, DocumentStringFieldsAndTheUntitledName) {
    ResetAppTestKit();
    CSingleDocTemplate tmpl(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                            RUNTIME_CLASS(TestView));
    const std::vector<std::pair<CDocTemplate::DocStringIndex, const char*>> fields = {
        {CDocTemplate::windowTitle, "Tester"},
        {CDocTemplate::docName, ""},
        {CDocTemplate::fileNewName, "Tester"},
        {CDocTemplate::filterName, ""},
        {CDocTemplate::filterExt, ""},
        {CDocTemplate::regFileTypeId, "Tester.Document"},
        {CDocTemplate::regFileTypeName, "Tester Document"}};
    for (const auto& [index, text] : fields) {
        CString field;
        EXPECT_TRUE(tmpl.GetDocString(field, index));
        // Printing index after the check names the field that differs.
        EXPECT_EQ(field.str(), text) << index;
    }
    CSingleDocTemplate missing(999, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                               RUNTIME_CLASS(TestView));
    CString field = "x";
    // For string resource 999 GetDocString returns FALSE and empties the field that held "x".
    EXPECT_FALSE(missing.GetDocString(field, CDocTemplate::windowTitle));
    EXPECT_TRUE(field.IsEmpty());

    TestDoc doc;
    tmpl.SetDefaultTitle(&doc);
    EXPECT_EQ(doc.GetTitle().str(), "Untitled");
}
}  // namespace
