// The files the framework opens and writes itself go through the file
// layer and are judged on what the layer found there, never on a look taken
// earlier: the file a Save As is asked about, a document or settings file
// that is a FIFO (a message, never a wait), and a PDF printed to a name that
// is a stranger's link in a shared folder. POSIX: FIFOs, links and owners.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AfxFifo.h"
#include "AfxModal.h"
#include "AfxProfile.h"
#include "AfxRes.h"
#include "AppTestKit.h"
#include "AtomicFile.h"
#include "CRecentFileList.h"

namespace {

// The real file system; before the call numbered at (0-based, every kind
// counted) goes through, act runs once, as someone else acting between two
// calls of the save.
class ActingOps final : public ForwardingFileOps {
public:
    ActingOps(std::size_t at, std::function<void()> act) : m_at(at), m_act(std::move(act)) {}

    std::error_code ReadLink(const std::string& path, std::string& target) override {
        Tick();
        return ForwardingFileOps::ReadLink(path, target);
    }
    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        Tick();
        return ForwardingFileOps::OpenFolderAt(path, folder);
    }
    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        Tick();
        return ForwardingFileOps::Inspect(folder, name, facts);
    }
    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        Tick();
        return ForwardingFileOps::ListFolder(folder, names);
    }
    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        Tick();
        return ForwardingFileOps::CreateTemp(folder, target, temp);
    }

private:
    void Tick() {
        if (m_calls++ == m_at && m_act) m_act();
    }
    std::size_t m_at;
    std::function<void()> m_act;
    std::size_t m_calls = 0;
};

class DocumentFileLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppTestKit();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { ResetAppTestKit(); }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    static void Write(const std::string& path, const QByteArray& bytes) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Read(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static std::string LastMessage() {
        const auto& shown = AfxTest::MessageBoxesShown();
        return shown.empty() ? std::string() : shown.back().text;
    }

    QTemporaryDir m_dir;
};

// Save As of a document that writes nothing, to a name that was free when
// the dialog closed; a link to a file that holds data is planted there
// before the save's first call, or between its look at the target (where
// the question is asked) and what follows. The question is asked once,
// about the file the save found, and a No or a link planted after the look
// leaves that file as it was.
TEST_F(DocumentFileLayerTest, SaveAsAsksAboutTheFileTheLayerFoundNotTheNameTheDialogGave) {
    struct Case {
        const char* name;
        std::size_t plantAt;  // the call before which the link appears
        int answer;           // to the question, if one is asked
        bool asked;
        bool saved;
        const char* victimAfter;
    };
    // The calls of a Save As to a new name: read link, open folder,
    // inspect (the question), list folder, ...
    const Case cases[] = {
        {"planted before the save, No", 0, IDNO, true, false, "precious bytes"},
        {"planted before the save, Yes", 0, IDYES, true, true, ""},
        {"planted after the question", 3, IDYES, false, false, "precious bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string victim = Path("victim.doc");
        const std::string target = Path("chosen.doc");
        QFile::remove(QString::fromStdString(target));
        Write(victim, "precious bytes");
        AppRun run;
        ActingOps ops(c.plantAt, [&] { ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0); });
        run.Doc()->UseFileOps(ops);
        AfxTest::ClearRecords();
        AfxTest::AnswerNextMessageBox(c.answer);
        AfxTest::AnswerNextFileDialog(target);
        EXPECT_EQ(run.Doc()->DoSave(nullptr), c.saved ? TRUE : FALSE);
        run.Doc()->UseFileOps(SystemFileOps());

        EXPECT_EQ(Read(victim), QByteArray(c.victimAfter));
        EXPECT_TRUE(QFileInfo(QString::fromStdString(target)).isSymLink());
        const auto& shown = AfxTest::MessageBoxesShown();
        ASSERT_EQ(shown.size(), 1u);
        const bool question = shown[0].text.find("holds 14 bytes") != std::string::npos;
        EXPECT_EQ(question, c.asked) << shown[0].text;
        if (!c.asked) {
            EXPECT_NE(shown[0].text.find("Could not save \"" + target + "\""), std::string::npos)
                << shown[0].text;
        }
        EXPECT_EQ(run.Doc()->GetPathName().str() == target, c.saved);
    }
}

// A document that is a FIFO, given on the command line or chosen in Open,
// is reported at once: nobody ever writes to it, so a wait would be for
// ever (the FIFO's helper makes it end if the program did wait).
TEST_F(DocumentFileLayerTest, AFifoDocumentIsReportedNotWaitedOn) {
    const std::string fifo = Path("pipe.doc");
    const AfxFifo pipe(fifo);
    ASSERT_TRUE(pipe.Made());
    {
        AppRun run({fifo});
        EXPECT_FALSE(run.Started());
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
        EXPECT_NE(LastMessage().find("Could not open \"" + fifo + "\""), std::string::npos)
            << LastMessage();
        EXPECT_NE(LastMessage().find("Not a regular file"), std::string::npos) << LastMessage();
    }
    AfxTest::ClearRecords();
    AppRun run;
    AfxTest::AnswerNextFileDialog(fifo);
    run.Command(ID_FILE_OPEN);
    ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
    EXPECT_NE(LastMessage().find("Could not open \"" + fifo + "\""), std::string::npos)
        << LastMessage();
    EXPECT_EQ(run.Title().toStdString(), "Untitled - Tester");
    EXPECT_TRUE(pipe.StillThere());
}

// A settings file that is a FIFO: one message at start-up, the program goes
// on without its recent files, and the exit step neither waits on it nor
// writes over it.
TEST_F(DocumentFileLayerTest, AFifoSettingsFileIsReportedOnceAndLeftAlone) {
    const std::string file = AfxProfileFile(TestProfile());
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(file)).path()));
    const AfxFifo pipe(file);
    ASSERT_TRUE(pipe.Made());
    {
        AppRun run;
        EXPECT_TRUE(run.Started());
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
        EXPECT_NE(LastMessage().find("The settings file \"" + file + "\" cannot be used"),
                  std::string::npos)
            << LastMessage();
        EXPECT_EQ(run.App().GetRecentFileList()->GetCount(), 0);
        const std::string doc = Path("some.doc");
        Write(doc, "");
        AfxTest::AnswerNextFileDialog(doc);
        run.Command(ID_FILE_OPEN);
    }  // the exit step
    EXPECT_EQ(AfxTest::MessageBoxesShown().size(), 1u) << LastMessage();
    EXPECT_TRUE(pipe.StillThere());
    std::string reason;
    EXPECT_FALSE(AfxRemoveProfile(TestProfile(), reason));
    EXPECT_TRUE(pipe.StillThere());
}

// The PDF printer's file is written under the rule of every other file:
// a stranger's link in a sticky folder everyone may write to, and a FIFO,
// are refused with a message naming the file; what the link leads to keeps
// its bytes.
TEST_F(DocumentFileLayerTest, APdfToARefusedNameIsReportedAndWritesNothing) {
    const std::string victim = Path("victim.pdf");
    Write(victim, "keep me");
    const QString shared = m_dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const std::string link = (shared + "/print.pdf").toStdString();
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    const bool root = geteuid() == 0;
    // A user who is neither us nor the folder's owner: only root can give
    // the link away.
    if (root) {
        ASSERT_EQ(lchown(link.c_str(), 4242, 4242), 0);
    }
    const std::string fifo = Path("print-pipe.pdf");
    const AfxFifo pipe(fifo);
    ASSERT_TRUE(pipe.Made());

    std::vector<std::pair<std::string, std::string>> names = {{fifo, "not a regular file"}};
    if (root) names.emplace_back(link, "not followed");
    for (const auto& [name, why] : names) {
        SCOPED_TRACE(name);
        qputenv("QUILLET_PDF_PRINTER", QByteArray::fromStdString(name));
        AfxTest::ClearRecords();
        AppRun run;
        run.Command(ID_FILE_PRINT_DIRECT);
        ASSERT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
        EXPECT_NE(LastMessage().find("Could not print to \"" + name + "\""), std::string::npos)
            << LastMessage();
        EXPECT_NE(LastMessage().find(why), std::string::npos) << LastMessage();
    }
    EXPECT_EQ(Read(victim), QByteArray("keep me"));
    EXPECT_TRUE(pipe.StillThere());
    if (!root) GTEST_SKIP() << "the stranger's link needs root, to give it away; CI runs as root";
}

}  // namespace
