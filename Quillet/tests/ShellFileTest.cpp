// The File commands on Quillet's empty document: Save As and Save write zero
// bytes (asking first when that would empty a file holding data), Open and
// New never touch the memos, the recent-file list keeps four entries across
// runs, and Exit never asks.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

#include "AfxListBox.h"
#include "AfxListModel.h"
#include "AfxModal.h"
#include "AfxRes.h"
#include "CRecentFileList.h"
#include "MemoStore.h"
#include "Quillet.h"
#include "QuilletDoc.h"
#include "QuilletView.h"
#include "ShellTestKit.h"

namespace {
class ShellFileTest : public ShellTest {
protected:
    // The recent-file list of run, most recent first.
    static std::vector<std::string> RecentFiles(const QuilletRun& run) {
        std::vector<std::string> files;
        const CRecentFileList* list = run.App().GetRecentFileList();
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
            files.push_back((*list)[i].str());
        return files;
    }
    // The File menu's recent-file items as shown when it opens.
    static std::vector<std::string> RecentFileItems(const QuilletRun& run) {
        std::vector<std::string> items;
        for (QAction* action : run.OpenMenu("&File")) {
            const UINT id = action->data().toUInt();
            if (!action->isSeparator() && id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
                items.push_back(action->text().toStdString() +
                                (action->isEnabled() ? "" : " (grayed)"));
            }
        }
        return items;
    }
    void Open(const QuilletRun& run, const std::string& path) {
        AfxTest::AnswerNextFileDialog(path);
        run.Command(ID_FILE_OPEN);
    }
};

struct SaveAsCase {
    const char* name;
    bool exists;
    std::string oldBytes;
};

class SaveAs : public ShellFileTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAs, WritesZeroBytesRetitlesAndTopsTheRecentList) {
    const std::string path =
        GetParam().exists ? MakeFile("kept.dat", GetParam().oldBytes) : TestPath("kept.dat");
    QuilletRun run;
    run.AddMemos({"a memo that stays in memory"});
    AfxTest::AnswerNextFileDialog(path);
    // Emptying a file that holds data is asked first; here the user agrees.
    if (!GetParam().oldBytes.empty()) AfxTest::AnswerNextMessageBox(IDYES);
    run.Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(run.Title().toStdString(), "kept.dat - Quillet");
    EXPECT_EQ(run.Doc()->GetPathName().str(), path);
    ASSERT_FALSE(RecentFiles(run).empty());
    EXPECT_EQ(RecentFiles(run)[0], path);
    EXPECT_EQ(RecentFileItems(run), std::vector<std::string>{"&1 kept.dat"});
    // The memos are neither written nor touched.
    EXPECT_EQ(run.Memos(), std::vector<std::string>{"a memo that stays in memory"});
    EXPECT_EQ(ReadBytes(MemoFilePath()), "<missing>");
    EXPECT_EQ(Messages().size(), GetParam().oldBytes.empty() ? 0u : 1u);
    run.Finish();
    EXPECT_EQ(ProfileRecentFiles(), QStringList{QString::fromStdString(path)});
}

INSTANTIATE_TEST_SUITE_P(Shell, SaveAs,
                         ::testing::Values(SaveAsCase{"NewPath", false, ""},
                                           SaveAsCase{"FileWithData", true,
                                                      std::string("old\0bytes", 9)}),
                         CaseName<SaveAsCase>);

TEST_F(ShellFileTest, SaveAsCancelledChangesNothing) {
    QuilletRun run;
    AfxTest::AnswerNextFileDialog(std::nullopt);
    run.Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Quillet");
    EXPECT_TRUE(RecentFiles(run).empty());
    EXPECT_EQ(RecentFileItems(run), std::vector<std::string>{"Recent File (grayed)"});
}

// The document keeps nothing of the file it opened, so Save would write an
// empty file over its data: that is asked first, and No (the default) keeps
// the file as it was.
TEST_F(ShellFileTest, SaveOfAnOpenedFileWithDataAsksBeforeEmptyingIt) {
    struct Case {
        std::optional<int> answer;
        std::string bytesAfter;
    };
    for (const Case& c :
         {Case{IDYES, ""}, Case{IDNO, "bytes before"}, Case{std::nullopt, "bytes before"}}) {
        const std::string path = MakeFile("opened.txt", "bytes before");
        QuilletRun run({path});
        ASSERT_TRUE(run.Started());
        AfxTest::ClearRecords();
        if (c.answer) AfxTest::AnswerNextMessageBox(*c.answer);
        run.Command(ID_FILE_SAVE);
        EXPECT_TRUE(AfxTest::FileDialogsShown().empty());
        EXPECT_EQ(ReadBytes(path), c.bytesAfter);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("holds 12 bytes"), std::string::npos) << Messages()[0];
        EXPECT_EQ(run.Title().toStdString(), "opened.txt - Quillet");
    }
}

TEST_F(ShellFileTest, SaveOfAnOpenedEmptyFileRewritesItWithoutAsking) {
    const std::string path = MakeFile("empty.txt", "");
    QuilletRun run({path});
    ASSERT_TRUE(run.Started());
    run.Command(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellFileTest, OpenOfAFileWithDataLeavesTheMemosAndTheEditor) {
    const std::string path = MakeFile("data.bin", std::string("\x01\x00\x08\x00memo", 8));
    QuilletRun run;
    run.AddMemos({"one", "two"});
    run.View()->SelectMemo(1);  // the memo being edited, shown in the editor
    Open(run, path);
    EXPECT_EQ(run.Title().toStdString(), "data.bin - Quillet");
    EXPECT_EQ(run.Memos(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(run.List()->Lines().Count(), 2);
    EXPECT_EQ(run.View()->m_editIndex, 1);
    EXPECT_EQ(run.Editor()->toPlainText().toStdString(), "two");
    EXPECT_EQ(ReadBytes(path), std::string("\x01\x00\x08\x00memo", 8));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellFileTest, OpenCancelledChangesNothing) {
    QuilletRun run;
    AfxTest::AnswerNextFileDialog(std::nullopt);
    run.Command(ID_FILE_OPEN);
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Quillet");
    EXPECT_TRUE(RecentFiles(run).empty());
}

// Save Memo on a text holding characters code page 1252 lacks, answered No:
// nothing of the text as it would have been stored ("Hi ???") may stay
// behind. New and Open run the form's initial update, which shows the view's
// copy of the editor's text again; that copy must still be what it was
// before the refused Save Memo, and a Save Memo then asks nothing and stores
// that.
struct RefusedCase {
    const char* name;
    UINT command;  // ID_FILE_NEW or ID_FILE_OPEN
    bool editing;  // a memo was selected before the typing
};

class RefusedText : public ShellFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedText, NothingOfItComesBackThroughNewOrOpen) {
    const RefusedCase& c = GetParam();
    const std::string file = MakeFile("notes.txt");
    QuilletRun run;
    ASSERT_TRUE(run.Activate());
    if (c.editing) {
        run.AddMemos({"kept"});
        run.View()->SelectMemo(0);
    }
    const std::string before = c.editing ? "kept" : "";
    QWidget* saveMemo = run.View()->GetDlgItem(IDC_SAVE_MEMO)->GetSafeHwnd();
    QPlainTextEdit* editor = run.Editor();

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // "Hi Жук", each key carrying its character, as such a keyboard sends them.
    for (QChar ch : QString::fromUtf8("Hi \u0416\u0443\u043A")) {
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    AfxTest::AnswerNextMessageBox(IDNO);
    QTest::mouseClick(saveMemo, Qt::LeftButton);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(run.Memos(),
              c.editing ? std::vector<std::string>{"kept"} : std::vector<std::string>{});
    EXPECT_EQ(editor->toPlainText(), QString::fromUtf8("Hi \u0416\u0443\u043A"));
    EXPECT_EQ(run.View()->m_memoText.str(), before);

    // The user empties the editor and starts a new document or opens one.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    if (c.command == ID_FILE_OPEN) AfxTest::AnswerNextFileDialog(file);
    run.Command(c.command);
    EXPECT_EQ(editor->toPlainText().toStdString(), before);

    QTest::mouseClick(saveMemo, Qt::LeftButton);
    EXPECT_EQ(Messages().size(), 1u);  // nothing asked again
    EXPECT_EQ(run.Memos(),
              c.editing ? std::vector<std::string>{"kept"} : std::vector<std::string>{""});
}

INSTANTIATE_TEST_SUITE_P(Shell, RefusedText,
                         ::testing::Values(RefusedCase{"New", ID_FILE_NEW, false},
                                           RefusedCase{"Open", ID_FILE_OPEN, false},
                                           RefusedCase{"NewWhileEditing", ID_FILE_NEW, true},
                                           RefusedCase{"OpenWhileEditing", ID_FILE_OPEN, true}),
                         CaseName<RefusedCase>);

TEST_F(ShellFileTest, NewKeepsEveryMemo) {
    QuilletRun run({MakeFile("first.txt")});
    run.AddMemos({"kept 1", "kept 2", "kept 3"});
    run.Command(ID_FILE_NEW);
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Quillet");
    EXPECT_TRUE(run.Doc()->GetPathName().IsEmpty());
    EXPECT_EQ(run.Memos(), (std::vector<std::string>{"kept 1", "kept 2", "kept 3"}));
    EXPECT_EQ(run.List()->Lines().Count(), 3);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellFileTest, AFifthOpenedFileDropsTheOldestAndTheListOutlivesTheRun) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 5; ++i)
        paths.push_back(MakeFile("file" + std::to_string(i) + ".txt"));
    const std::vector<std::string> newestFour{paths[4], paths[3], paths[2], paths[1]};
    const std::vector<std::string> items{"&1 file5.txt", "&2 file4.txt", "&3 file3.txt",
                                         "&4 file2.txt"};
    {
        QuilletRun run;
        for (const std::string& path : paths)
            Open(run, path);
        EXPECT_EQ(RecentFiles(run), newestFour);
        EXPECT_EQ(RecentFileItems(run), items);
    }
    QuilletRun again;
    EXPECT_EQ(RecentFiles(again), newestFour);
    EXPECT_EQ(RecentFileItems(again), items);
    // An entry opens its file.
    again.Command(ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(again.Title().toStdString(), "file3.txt - Quillet");
    EXPECT_EQ(RecentFiles(again)[0], paths[2]);
}

TEST_F(ShellFileTest, ARecentFileThatCannotBeOpenedIsReportedAndDropped) {
    const std::string gone = TestPath("gone.txt");
    const std::string here = MakeFile("here.txt");
    {
        QuilletRun run;
        Open(run, here);
        MakeFile("gone.txt");
        Open(run, gone);
    }
    ASSERT_TRUE(QFile::remove(QString::fromStdString(gone)));
    QuilletRun run;
    run.Command(ID_FILE_MRU_FILE1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(gone), std::string::npos) << Messages()[0];
    EXPECT_EQ(RecentFiles(run), std::vector<std::string>{here});
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Quillet");
}

TEST_F(ShellFileTest, ExitNeverAsksAndUnsavedMemosAreGoneNextTime) {
    {
        QuilletRun run;
        run.AddMemos({"never saved"});
        run.Editor()->setPlainText("typed, not stored");
        QPointer<QMainWindow> window = run.Window();
        run.Command(ID_APP_EXIT);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(run.App().m_pMainWnd, nullptr);
        EXPECT_TRUE(Messages().empty());
    }
    EXPECT_EQ(ReadBytes(MemoFilePath()), "<missing>");
    QuilletRun again;
    EXPECT_TRUE(again.Memos().empty());
    EXPECT_EQ(again.List()->Lines().Count(), 0);
}

TEST_F(ShellFileTest, TheCloseBoxNeverAsksEither) {
    QuilletRun run;
    run.AddMemos({"never saved"});
    QPointer<QMainWindow> window = run.Window();
    window->close();  // the frame decides, and destroys the window itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(Messages().empty());
}
}  // namespace
