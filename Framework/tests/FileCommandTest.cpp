// File New, Open, Save, Save As and the recent files of a started program.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "AfxModal.h"
#include "AfxRes.h"
#include "AppTestKit.h"
#include "CRecentFileList.h"

namespace {
// Each test gets a fresh temporary folder in m_dir for every file it makes; the folder goes away
// when the fixture is destroyed.
class FileCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset runs in both SetUp and TearDown, so each test starts from the kit's reset
        // state whichever way the test before it ended.
        ResetAppTestKit();
        // An ASSERT in SetUp stops the test before its body, so no test runs without a valid
        // folder to write into.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { ResetAppTestKit(); }

    // A path in the temporary folder as the program takes and shows paths:
    // with the system's separators, in UTF-8 on every system.
    std::string Path(const char* name) const {
        // Joins the name onto the folder with '/', then Local turns the separators native, so on
        // Windows the result uses backslashes; the tests compare this exact string with the
        // document's path and the recent files.
        return Local(m_dir.filePath(QString::fromUtf8(name)));
    }
    // Native separators first, then UTF-8 bytes: the form in which the program's CString paths are
    // compared here.
    static std::string Local(const QString& path) {
        return QDir::toNativeSeparators(path).toUtf8().toStdString();
    }
    // Reads the UTF-8 bytes back into a QString for Qt's file calls.
    static QString Q(const std::string& path) { return QString::fromUtf8(path.c_str()); }
    // How a path reads in a message's text (UTF-8).
    static std::string Shown(const std::string& path) { return Q(path).toStdString(); }

    // A failed ASSERT here marks the test failed but returns only from Write; the calling test
    // goes on.
    static void Write(const std::string& path, const QByteArray& bytes) {
        QFile file(Q(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Read(const std::string& path) {
        QFile file(Q(path));
        // A file that cannot be opened reads as "<missing>", so an absent file never compares
        // equal to an empty one, as in the empty-file check of the first test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void Open(AppRun& run, const std::string& path) {
        // The answer is queued before the command because ID_FILE_OPEN shows the file dialog while
        // Command runs.
        AfxTest::AnswerNextFileDialog(path);
        run.Command(ID_FILE_OPEN);
    }
    // Needs at least one message box recorded; back() is the most recent one.
    const std::string& LastMessage() const { return AfxTest::MessageBoxesShown().back().text; }

    QTemporaryDir m_dir;
};

// Save As on a new document: the dialog proposes "Untitled", the chosen file is created, the title
// becomes its name followed by " - Tester", and the path tops the recent-file list with no message
// shown.
TEST_F(FileCommandTest, SaveAsWritesZeroBytesRetitlesAndTopsTheRecentFiles) {
    AppRun run;
    const std::string path = Path("first.memo");
    AfxTest::AnswerNextFileDialog(path);
    run.Command(ID_FILE_SAVE_AS);

    ASSERT_EQ(AfxTest::FileDialogsShown().size(), 1u);
    EXPECT_EQ(AfxTest::FileDialogsShown()[0].title, "Save As");
    EXPECT_EQ(AfxTest::FileDialogsShown()[0].proposedName, "Untitled");
    EXPECT_TRUE(QFileInfo::exists(Q(path)));
    // Passes only for an existing empty file, since Read gives "<missing>" for a file that is not
    // there.
    EXPECT_EQ(Read(path), QByteArray());
    EXPECT_EQ(run.Title().toStdString(), "first.memo - Tester");
    EXPECT_EQ(run.Doc()->GetPathName().str(), path);
    EXPECT_EQ(run.RecentFiles(), std::vector<std::string>{path});
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
}

// Save As and Open of names with spaces, letters of code page 1252 and
// letters outside it: the file lands at exactly that name, and the title,
// the document's path and the recent-file list carry every letter.
TEST_F(FileCommandTest, SaveAsAndOpenKeepEveryLetterOfTheName) {
    for (const char* name : {"with spaces.memo", "Jos\xC3\xA9 M\xC3\xBCller.memo",
                             "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xC5\x90 \xCE\x94 \xE5\xBC\xA0.memo"}) {
        // Each failure names the file name being tried, as each pass of the loop starts its own
        // AppRun.
        SCOPED_TRACE(name);
        AppRun run;
        const std::string path = Path(name);
        AfxTest::AnswerNextFileDialog(path);
        run.Command(ID_FILE_SAVE_AS);
        // Checks the file through Qt's own join of the raw name rather than Path, so the file's
        // actual name is tested apart from Local's conversion.
        EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QString::fromUtf8(name))));
        EXPECT_EQ(run.Title().toStdString(), std::string(name) + " - Tester");
        EXPECT_EQ(run.Doc()->GetPathName().str(), path);
        ASSERT_FALSE(run.RecentFiles().empty());
        EXPECT_EQ(run.RecentFiles().front(), path);
        // Opening the file just saved must give back the same path string, byte for byte.
        Open(run, path);
        EXPECT_EQ(run.Doc()->GetPathName().str(), path);
        EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
    }
}

#ifndef _WIN32
// The document's Save goes through the same shared-folder rule as every
// other save: a link someone else planted in a sticky folder everyone may
// write to is refused, and the file it names keeps its bytes.
TEST_F(FileCommandTest, SaveAsRefusesAStrangersLinkInASharedFolder) {
    // Only root can give the link to another user with lchown.
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give a planted link to another user; CI runs as root";
    }
    const std::string victim = Path("victim");
    Write(victim, "keep me");
    const QString shared = m_dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    // Mode 01777: read, write and search for everyone plus the sticky bit, the kind of shared
    // folder the rule is about.
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const std::string link = Local(shared + "/o.memo");
    // The link inside the shared folder points at victim, so any write through it would change
    // victim's bytes.
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), 4242, 4242), 0);  // a user who is neither us nor the folder's

    AppRun run;
    AfxTest::AnswerNextFileDialog(link);
    run.Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(Read(victim), QByteArray("keep me"));
    ASSERT_FALSE(AfxTest::MessageBoxesShown().empty());
    EXPECT_NE(LastMessage().find("not followed"), std::string::npos) << LastMessage();
    // The refused save must not retitle the document to the link's path.
    EXPECT_NE(run.Doc()->GetPathName().str(), link);
}
#endif

// Saving a document with no path shows Save As; cancelling it (a nullopt answer) leaves the title
// "Untitled" and adds nothing to the recent files.
TEST_F(FileCommandTest, SaveWithoutAPathAsksForOneAndCancelWritesNothing) {
    AppRun run;
    AfxTest::AnswerNextFileDialog(std::nullopt);
    run.Command(ID_FILE_SAVE);
    ASSERT_EQ(AfxTest::FileDialogsShown().size(), 1u);
    EXPECT_EQ(AfxTest::FileDialogsShown()[0].title, "Save As");
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Tester");
    EXPECT_TRUE(run.RecentFiles().empty());
}

TEST_F(FileCommandTest, SaveRewritesTheDocumentsFileInPlaceKeepingItsPermissions) {
    const std::string path = Path("kept.memo");
    Write(path, "old contents");
#ifndef _WIN32  // POSIX mode bits; Windows files carry no group or other bits
    // Owner read and write plus group read, so a rewrite that reset the mode would be seen at the
    // check below.
    QFile::setPermissions(Q(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
#endif
    AppRun run;
    Open(run, path);
    // Clears what Open recorded, so the empty dialog list at the next check proves Save showed no
    // dialog of its own.
    AfxTest::ClearRecords();
    // The bytes the test document stores on its next save.
    TestDoc::s_payload = "new";
    run.Command(ID_FILE_SAVE);
    EXPECT_TRUE(AfxTest::FileDialogsShown().empty());
    EXPECT_EQ(Read(path), QByteArray("new"));
#ifndef _WIN32
    const QFile::Permissions modeBits(0x7077);  // owner, group, other; not "user"
    EXPECT_EQ(QFile::permissions(Q(path)) & modeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
#endif
}

TEST_F(FileCommandTest, SaveOfAMissingOrReadOnlyFileGoesThroughSaveAs) {
    const std::string missing = Path("gone.memo");
    const std::string readOnly = Path("locked.memo");
    // An empty file lets Open succeed; it is removed right after, so Save finds the document's
    // file gone.
    Write(missing, "");
    Write(readOnly, "keep me");
    AppRun run;
    Open(run, missing);
    QFile::remove(Q(missing));
    AfxTest::ClearRecords();
    AfxTest::AnswerNextFileDialog(std::nullopt);
    run.Command(ID_FILE_SAVE);
    // Exactly one dialog: Save fell through to Save As, which was cancelled.
    EXPECT_EQ(AfxTest::FileDialogsShown().size(), 1u);

    Open(run, readOnly);
    // Made read-only after opening, so Open succeeded but Save meets a file it cannot write.
    QFile::setPermissions(Q(readOnly), QFile::ReadOwner | QFile::ReadGroup);
    AfxTest::ClearRecords();
    AfxTest::AnswerNextFileDialog(std::nullopt);
    run.Command(ID_FILE_SAVE);
    EXPECT_EQ(AfxTest::FileDialogsShown().size(), 1u);
    EXPECT_EQ(Read(readOnly), QByteArray("keep me"));

    // Save As onto the read-only file itself is refused, not forced.
    AfxTest::AnswerNextFileDialog(readOnly);
    // Save As onto a read-only file must be refused with a message that mentions "read-only", and
    // the bytes stay.
    run.Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(Read(readOnly), QByteArray("keep me"));
    EXPECT_NE(LastMessage().find("read-only"), std::string::npos) << LastMessage();
}

TEST_F(FileCommandTest, AFailedSaveIsReportedAndLeavesFileAndTitle) {
    const std::string path = Path("precious.memo");
    Write(path, "precious bytes");
    AppRun run;
    Open(run, path);

    TestDoc::s_payload = "half";
    // Makes the test document's store fail, so the file keeps its old bytes and the message
    // carries the test's reason.
    TestDoc::s_failStore = true;
    run.Command(ID_FILE_SAVE);
    EXPECT_EQ(Read(path), QByteArray("precious bytes"));
    ASSERT_FALSE(AfxTest::MessageBoxesShown().empty());
    EXPECT_NE(LastMessage().find(Shown(path)), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("The test made it fail."), std::string::npos) << LastMessage();
    // Still a single file in the folder: the failed save left nothing beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);

    // A folder that does not exist.
    const std::string nowhere = Path("no-such-folder/x.memo");
    AfxTest::AnswerNextFileDialog(nowhere);
    // Store failure off, so the second failure comes only from the missing folder.
    TestDoc::s_failStore = false;
    run.Command(ID_FILE_SAVE_AS);
    EXPECT_NE(LastMessage().find(nowhere), std::string::npos) << LastMessage();
    // After the failed Save As the title, the path and the recent files all still name
    // precious.memo.
    EXPECT_EQ(run.Title().toStdString(), "precious.memo - Tester");
    EXPECT_EQ(run.Doc()->GetPathName().str(), path);
    EXPECT_EQ(run.RecentFiles(), std::vector<std::string>{path});
}

TEST_F(FileCommandTest, OpenTakesAnyReadableFileAndRunsTheInitialUpdate) {
    const std::string path = Path("data.bin");
    // The length argument keeps all 16 bytes, including the leading zero byte that would end a C
    // string.
    Write(path, QByteArray("\x00\x01\xff lots of data", 16));
    AppRun run;
    CView* view = run.View();
    Open(run, path);
    ASSERT_EQ(AfxTest::FileDialogsShown().size(), 1u);
    EXPECT_EQ(AfxTest::FileDialogsShown()[0].title, "Open");
    EXPECT_EQ(run.Title().toStdString(), "data.bin - Tester");
    // The same view object before and after: Open reuses the view rather than making a new one.
    EXPECT_EQ(run.View(), view);
    EXPECT_EQ(Handled().initialUpdates, 2);
    // Still 16 bytes, so opening never wrote to the file.
    EXPECT_EQ(Read(path).size(), 16);  // never written
    EXPECT_EQ(run.RecentFiles(), std::vector<std::string>{path});

    // Cancel does nothing.
    AfxTest::AnswerNextFileDialog(std::nullopt);
    run.Command(ID_FILE_OPEN);
    EXPECT_EQ(run.Title().toStdString(), "data.bin - Tester");
    // The count is unchanged after the cancelled Open, so cancelling runs no initial update.
    EXPECT_EQ(Handled().initialUpdates, 2);
}

TEST_F(FileCommandTest, OpenFailureIsReportedAndTheDocumentKeepsPathAndTitle) {
    const std::string path = Path("here.memo");
    Write(path, "");
    AppRun run;
    Open(run, path);
    // A name outside ASCII shows as the system spells it ("zo\u00EB", never "zo\u00C3\u00AB").
    for (const std::string& bad :
         {Path("missing.memo"), Local(m_dir.path()), Path("zo\u00EB.memo")}) {
        // Three failures: a file that is not there, the folder itself, and a missing file whose
        // name is outside ASCII.
        Open(run, bad);
        ASSERT_FALSE(AfxTest::MessageBoxesShown().empty());
        // The message quotes the path as Shown spells it, the same UTF-8 bytes the test built.
        EXPECT_NE(LastMessage().find("Could not open \"" + Shown(bad) + "\""), std::string::npos)
            << LastMessage();
        EXPECT_EQ(run.Title().toStdString(), "here.memo - Tester");
        EXPECT_EQ(run.Doc()->GetPathName().str(), path);
    }
    // The failed opens leave the recent files and the initial-update count as the one good Open
    // left them.
    EXPECT_EQ(run.RecentFiles(), std::vector<std::string>{path});
    EXPECT_EQ(Handled().initialUpdates, 2);
}

TEST_F(FileCommandTest, AFifthFileDropsTheOldestAndTheListSurvivesARestart) {
    std::vector<std::string> paths;
    {
        AppRun run;
        for (int i = 1; i <= 5; ++i) {
            paths.push_back(Path(("file" + std::to_string(i) + ".memo").c_str()));
            Write(paths.back(), "");
            Open(run, paths.back());
        }
        // Five opens keep four entries, newest first; file1, the oldest, is dropped.
        EXPECT_EQ(run.RecentFiles(),
                  (std::vector<std::string>{paths[4], paths[3], paths[2], paths[1]}));
    }
    {
        std::unique_ptr<QSettings> settings = AfxOpenProfile(TestProfile());
        // The list is written to the profile under "Recent File List", File1 being the newest and
        // File4 the oldest kept.
        EXPECT_EQ(settings->value("Recent File List/File1").toString().toStdString(), paths[4]);
        EXPECT_EQ(settings->value("Recent File List/File4").toString().toStdString(), paths[1]);
        EXPECT_FALSE(settings->contains("Settings/PreviewPages"));  // never set: not written
    }
    AppRun again;
    // A new AppRun reads the list back from the profile in the same order.
    EXPECT_EQ(again.RecentFiles(),
              (std::vector<std::string>{paths[4], paths[3], paths[2], paths[1]}));

    // The menu shows them in place of "Recent File", and choosing one opens it.
    QMenu* file = again.Popup("&File");
    // Emitting aboutToShow makes the menu rebuild its entries before they are read.
    emit file->aboutToShow();
    std::vector<QAction*> entries;
    for (QAction* action : file->actions()) {
        // Each action's data holds its command id; only ids in the recent-file range count as
        // entries.
        const UINT id = action->data().toUInt();
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) entries.push_back(action);
    }
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0]->isEnabled());
    EXPECT_TRUE(entries[0]->text().startsWith("&1 "));
    EXPECT_TRUE(entries[3]->text().startsWith("&4 "));
    EXPECT_TRUE(entries[3]->text().endsWith("file2.memo"));
    // "&4 " takes three characters, so the path is shown in at most 30.
    EXPECT_LE(entries[3]->text().size(), 3 + 30);
    // A separator follows the last entry.
    EXPECT_TRUE(file->actions().at(file->actions().indexOf(entries[3]) + 1)->isSeparator());

    // Opening the third entry (file3) moves it to the top and keeps the other entries in their
    // order.
    entries[2]->trigger();
    EXPECT_EQ(again.Title().toStdString(), "file3.memo - Tester");
    EXPECT_EQ(again.RecentFiles(),
              (std::vector<std::string>{paths[2], paths[4], paths[3], paths[1]}));

    // An entry whose file is gone is reported and leaves the list.
    QFile::remove(Q(paths[1]));
    emit file->aboutToShow();
    AfxTest::ClearRecords();
    // The fourth entry is file2, whose file was just removed: one message, the entry leaves the
    // list, and the open document stays file3.
    again.Command(ID_FILE_MRU_FILE1 + 3);
    EXPECT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(again.RecentFiles(), (std::vector<std::string>{paths[2], paths[4], paths[3]}));
    EXPECT_EQ(again.Title().toStdString(), "file3.memo - Tester");
}

TEST_F(FileCommandTest, RecentFileIsGrayedWhileTheListIsEmpty) {
    AppRun run;
    QMenu* file = run.Popup("&File");
    emit file->aboutToShow();
    auto recent = [&] {
        for (QAction* action : file->actions()) {
            if (action->data().toUInt() == ID_FILE_MRU_FILE1) return action;
        }
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(recent(), nullptr);
    // With an empty list a single placeholder carries ID_FILE_MRU_FILE1, reads "Recent File" and
    // is disabled.
    EXPECT_EQ(recent()->text().toStdString(), "Recent File");
    EXPECT_FALSE(recent()->isEnabled());
    // The frame also reports the command as not handled while the list is empty.
    EXPECT_FALSE(run.Frame()->OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, true));
}
}  // namespace
