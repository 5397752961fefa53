// Quillet's keys in the main window: F5 presses Load File wherever the focus
// is, F6 and Shift+F6 do nothing, the File keys reach their commands, and the
// editing keys still edit the memo text.
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "AfxListBox.h"
#include "AfxListModel.h"
#include "AfxModal.h"
#include "QuilletView.h"
#include "ShellTestKit.h"

namespace {
using ShellKeysTest = ShellTest;

// One focus place for F5: a name for the case, and a function that finds the widget in a started
// run, since the controls exist only once the run has started.
struct FocusCase {
    const char* name;
    std::function<QWidget*(const QuilletRun&)> widget;
};

class F5 : public ShellTest, public ::testing::WithParamInterface<FocusCase> {};

// The memo file on disk holds three memos before the run starts, so they appear in memory and in
// the list only if F5 reached Load File from the focused widget; no message box may be shown along
// the way.
TEST_P(F5, LoadsTheMemoFileWhereverTheFocusIs) {
    WriteMemoDatabase({"first memo", "second memo", "third memo"});
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    QWidget* focus = GetParam().widget(run);
    ASSERT_NE(focus, nullptr);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F5);
    EXPECT_EQ(run.Memos(), (std::vector<std::string>{"first memo", "second memo", "third memo"}));
    EXPECT_EQ(run.List()->Lines().Count(), 3);
    EXPECT_TRUE(Messages().empty());
}

// Four focus places: the editor, the memo list, the Save Memo button and the window's menu bar.
INSTANTIATE_TEST_SUITE_P(
    Shell, F5,
    ::testing::Values(
        FocusCase{"Editor", [](const QuilletRun& r) -> QWidget* { return r.Editor(); }},
        FocusCase{"List", [](const QuilletRun& r) -> QWidget* { return r.List(); }},
        FocusCase{"Button",
                  [](const QuilletRun& r) -> QWidget* {
                      // GetSafeHwnd gives the button's QWidget, which is what the key is sent to.
                      return r.View()->GetDlgItem(IDC_SAVE_MEMO)->GetSafeHwnd();
                  }},
        FocusCase{"MenuBar",
                  [](const QuilletRun& r) -> QWidget* { return r.Window()->menuBar(); }}),
    CaseName<FocusCase>);

// A memo file on disk and a memo only in memory make any load or save by F6 visible: the memos,
// the typed text, the focus and the title must all stay as they were.
TEST_F(ShellKeysTest, F6AndShiftF6DoNothing) {
    WriteMemoDatabase({"on disk"});
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    run.AddMemos({"in memory"});
    run.Editor()->setFocus();
    QTest::keyClicks(run.Editor(), "typed");
    QTest::keyClick(run.Editor(), Qt::Key_F6);
    QTest::keyClick(run.Editor(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(run.Memos(), std::vector<std::string>{"in memory"});
    EXPECT_EQ(run.Editor()->toPlainText().toStdString(), "typed");
    EXPECT_EQ(QApplication::focusWidget(), run.Editor());
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Quillet");
    EXPECT_TRUE(Messages().empty());
}

// Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and their older forms are in the accelerator
// table for commands nobody handles, so they keep their usual meaning in the
// memo editor.
TEST_F(ShellKeysTest, EditingKeysStillWorkInTheMemoEditor) {
    // Traced: "memo" is typed and copied; Ctrl+End then Ctrl+V gives "memomemo", Shift+Insert
    // gives "memomemomemo", Ctrl+Z undoes the last paste back to "memomemo", and cutting
    // everything leaves the editor empty.
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    QPlainTextEdit* editor = run.Editor();
    editor->setFocus();
    QTest::keyClicks(editor, "memo");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "memo");
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(editor->toPlainText().toStdString(), "memomemomemo");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText().toStdString(), "memomemo");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_TRUE(Messages().empty());
}

// Each key is sent to the editor, so the accelerators must reach the frame's commands from there.
TEST_F(ShellKeysTest, FileKeysReachTheirCommands) {
    const std::string doc = MakeFile("note.txt");
    // A printer for Ctrl+P to show the Print dialog for.
    qputenv("QUILLET_PDF_PRINTER", pdf_.toLocal8Bit());
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    run.Editor()->setFocus();

    // The Open dialog is answered before Ctrl+O, since the answer is taken when the dialog is
    // shown.
    AfxTest::AnswerNextFileDialog(doc);  // Ctrl+O
    QTest::keyClick(run.Editor(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(run.Title().toStdString(), "note.txt - Quillet");

    // Ctrl+N shows no dialog and only resets the title.
    QTest::keyClick(run.Editor(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Quillet");

    AfxTest::AnswerNextFileDialog(std::nullopt);  // Ctrl+S of an untitled document asks
    QTest::keyClick(run.Editor(), Qt::Key_S, Qt::ControlModifier);

    // The Print dialog is cancelled, so nothing is printed.
    AfxTest::AnswerNextPrintDialog(false);  // Ctrl+P
    QTest::keyClick(run.Editor(), Qt::Key_P, Qt::ControlModifier);

    // Only Open and Save As count as file dialogs, in that order; the Save As dialog proposes the
    // untitled name, and its cancel leaves note.txt as it was made.
    ASSERT_EQ(AfxTest::FileDialogsShown().size(), 2u);
    EXPECT_EQ(AfxTest::FileDialogsShown()[0].title, "Open");
    EXPECT_EQ(AfxTest::FileDialogsShown()[1].title, "Save As");
    EXPECT_EQ(AfxTest::FileDialogsShown()[1].proposedName, "Untitled");
    EXPECT_EQ(ReadBytes(doc), "");
    EXPECT_TRUE(Messages().empty());
}
}  // namespace
