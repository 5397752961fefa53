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

#include <cstdint>
#include <cstdio>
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
#include "RaceHarness.h"

namespace {

constexpr uid_t kStranger = 4242;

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

    // The number of the first call named call that a clean Save As of a new
    // document to target makes (target is removed again), or -1.
    static long CallNumber(const std::string& target, const char* call) {
        AppRun run;
        RaceFileOps clean;
        run.Doc()->UseFileOps(clean);
        AfxTest::AnswerNextFileDialog(target);
        run.Doc()->DoSave(nullptr);
        run.Doc()->UseFileOps(SystemFileOps());
        QFile::remove(QString::fromStdString(target));
        AfxTest::ClearRecords();
        for (std::size_t k = 0; k < clean.made.size(); ++k) {
            if (clean.made[k] == call) return static_cast<long>(k);
        }
        return -1;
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
        const char* plantBefore;  // the first call of this name, or null: the save's first
        int answer;               // to the question, if one is asked
        bool asked;
        bool saved;
        const char* victimAfter;
    };
    // The save looks at the target (and asks) before its sweep lists the
    // folder: a link that appears then was not what the question was about.
    const Case cases[] = {
        {"planted before the save, No", nullptr, IDNO, true, false, "precious bytes"},
        {"planted before the save, Yes", nullptr, IDYES, true, true, ""},
        {"planted after the question", "ListFolder", IDYES, false, false, "precious bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string victim = Path("victim.doc");
        const std::string target = Path("chosen.doc");
        QFile::remove(QString::fromStdString(target));
        Write(victim, "precious bytes");
        const long plantAt = c.plantBefore == nullptr ? 0 : CallNumber(target, c.plantBefore);
        ASSERT_GE(plantAt, 0) << "a Save As makes no call " << c.plantBefore;
        AppRun run;
        RaceFileOps ops;
        ops.attackAt = plantAt;
        ops.attack = [&] { ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0); };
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
        ASSERT_EQ(lchown(link.c_str(), kStranger, kStranger), 0);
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

// ---- The race table ------------------------------------------------------------
//
// Each writer of the framework (the document's Save As, the PDF output) runs
// once cleanly to learn its file-layer calls; then, for every call k, a
// stranger acts just before call k: replaces the target with a link to the
// victim, replaces the folder in the middle of the path with a link to the
// victim's folder, plants a 4777 file of theirs, puts a FIFO there, or an
// editor renames a new file over the target. Every row must end with the
// victim untouched, none of our bytes in a file the stranger owns or a
// set-id file, no wait, and a report that tells the truth (saved: the
// target holds our bytes in a file of ours; failed: a message says so).
//
// The writers act on FileOps, so the same rows port to the race harness of
// the file layer's own tests as they are.

namespace {

enum class Attack { LinkToVictim, FolderLink, PlantedFile, Fifo, RenamedOver };

const char* AttackName(Attack attack) {
    switch (attack) {
    case Attack::LinkToVictim:
        return "target replaced by a stranger's link";
    case Attack::FolderLink:
        return "middle folder replaced by a stranger's link";
    case Attack::PlantedFile:
        return "stranger's 4777 file planted";
    case Attack::Fifo:
        return "FIFO put there";
    case Attack::RenamedOver:
        return "new file renamed over the target";
    }
    return "?";
}

// One row's world: vic/ (root's, 0700) with secret in it; st/ (sticky,
// everyone may write) with sub/, a folder of the stranger's in it. The
// target, absent at the start, is st/out.<ext>, or st/sub/out.<ext> when
// the attack is on the folder in the middle.
// A planting step that may fail (the name is taken by then, say): the row
// then judges what the writer did with the world as it is.
void Tried(int /*result*/) {}

class RaceWorld {
public:
    RaceWorld(const QString& root, const char* ext, Attack attack) : m_root(root.toStdString()) {
        QDir().mkpath(root + "/vic");
        QDir().mkpath(root + "/st/sub");
        chmod((m_root + "/vic").c_str(), 0700);
        chmod((m_root + "/st").c_str(), 01777);
        Tried(chown((m_root + "/st/sub").c_str(), kStranger, kStranger));
        QFile secret(QString::fromStdString(Victim()));
        if (secret.open(QIODevice::WriteOnly)) secret.write("root's secret");
        m_target = m_root + (attack == Attack::FolderLink ? "/st/sub/out." : "/st/out.") + ext;
    }
    const std::string& Target() const { return m_target; }
    std::string Victim() const { return m_root + "/vic/secret"; }

    void Act(Attack attack) {
        const std::string sub = m_root + "/st/sub";
        switch (attack) {
        case Attack::LinkToVictim:
            std::remove(m_target.c_str());
            Tried(symlink(Victim().c_str(), m_target.c_str()));
            Tried(lchown(m_target.c_str(), kStranger, kStranger));
            break;
        case Attack::FolderLink:
            Tried(rename(sub.c_str(), (sub + ".old").c_str()));
            Tried(symlink((m_root + "/vic").c_str(), sub.c_str()));
            Tried(lchown(sub.c_str(), kStranger, kStranger));
            break;
        case Attack::PlantedFile: {
            std::remove(m_target.c_str());
            QFile planted(QString::fromStdString(m_target));
            if (planted.open(QIODevice::WriteOnly)) planted.write("p\n");
            planted.close();
            Tried(chown(m_target.c_str(), kStranger, kStranger));
            (void)chmod(m_target.c_str(), 04777);
            break;
        }
        case Attack::Fifo:
            std::remove(m_target.c_str());
            m_fifo = std::make_unique<AfxFifo>(m_target);
            break;
        case Attack::RenamedOver: {
            const std::string fresh = m_target + ".editor";
            QFile file(QString::fromStdString(fresh));
            if (file.open(QIODevice::WriteOnly)) file.write("the editor's bytes");
            file.close();
            Tried(rename(fresh.c_str(), m_target.c_str()));
            break;
        }
        }
    }

    // What the row left wrong, or "" when it held; saved is what the writer
    // reported, ours the bytes it wrote (or how they begin), afterRename
    // whether the act came once they were in place (what the stranger did
    // to the name then is no part of the save).
    std::string Judge(bool saved, const QByteArray& ours, bool afterRename) const {
        QFile secret(QString::fromStdString(Victim()));
        if (!secret.open(QIODevice::ReadOnly) || secret.readAll() != "root's secret")
            return "the victim changed";
        if (QDir(QString::fromStdString(m_root + "/vic")).entryList(QDir::Files).size() != 1)
            return "a file appeared in the victim's folder";
        // Our bytes in a file the stranger owns, or a set-id one.
        std::vector<std::string> folders = {m_root + "/st", m_root + "/st/sub",
                                            m_root + "/st/sub.old"};
        for (const std::string& folder : folders) {
            const QDir dir(QString::fromStdString(folder));
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                const std::string path = (dir.filePath(name)).toStdString();
                struct stat info {};
                if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
                QFile file(QString::fromStdString(path));
                if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains(ours)) continue;
                if (info.st_uid != 0 || (info.st_mode & 06000) != 0)
                    return "our bytes in " + path + ", owned by " + std::to_string(info.st_uid) +
                           ", mode " + QString::number(info.st_mode & 07777, 8).toStdString();
            }
        }
        if (saved && !afterRename) {
            // In the folder the save opened: sub, or where the stranger moved
            // it when a link took its name.
            const std::string name = m_target.substr(m_target.rfind('/'));
            for (const std::string& folder :
                 {m_root + "/st", m_root + "/st/sub", m_root + "/st/sub.old"}) {
                struct stat info {};
                const std::string path = folder + name;
                QFile target(QString::fromStdString(path));
                if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == 0 &&
                    target.open(QIODevice::ReadOnly) && target.readAll().startsWith(ours))
                    return std::string();
            }
            return "reported saved, but the target does not hold our bytes in a file of ours";
        }
        return std::string();
    }

private:
    std::string m_root;
    std::string m_target;
    std::unique_ptr<AfxFifo> m_fifo;  // a FIFO planted in the row, with its writer
};

// How each writer is run: through ops, to target; true when it reported
// success (and, for a failure, a message box said so).
struct RaceWriter {
    const char* name;
    const char* ext;
    std::function<bool(FileOps& ops, const std::string& target)> run;
    QByteArray ours;  // what the writer writes, or a piece of it
};

}  // namespace

TEST_F(DocumentFileLayerTest, RaceTableEveryWriterBetweenEveryTwoCalls) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the race table needs root, to make the stranger's links and files "
                        "(4242); CI runs as root";
    }
    const QByteArray docBytes(5000, 'd');
    const std::vector<RaceWriter> writers = {
        {"document Save As", "doc",
         [&](FileOps& ops, const std::string& target) {
             TestDoc::s_payload = docBytes.toStdString();
             AppRun run;
             run.Doc()->UseFileOps(ops);
             AfxTest::AnswerNextFileDialog(target);
             AfxTest::AnswerNextMessageBox(IDNO);  // a question, should there be one
             const bool saved = run.Doc()->DoSave(nullptr) != FALSE;
             run.Doc()->UseFileOps(SystemFileOps());
             return saved;
         },
         docBytes},
        {"PDF output", "pdf",
         [&](FileOps& ops, const std::string& target) {
             qputenv("QUILLET_PDF_PRINTER", QByteArray::fromStdString(target));
             AppRun run;
             run.Doc()->UseFileOps(ops);
             AfxTest::ClearRecords();
             run.Command(ID_FILE_PRINT_DIRECT);
             run.Doc()->UseFileOps(SystemFileOps());
             return AfxTest::MessageBoxesShown().empty();
         },
         QByteArray("%PDF")},
    };
    const Attack attacks[] = {Attack::LinkToVictim, Attack::FolderLink, Attack::PlantedFile,
                              Attack::Fifo, Attack::RenamedOver};
    int rows = 0;
    for (const RaceWriter& writer : writers) {
        std::vector<std::string> calls;
        {
            QTemporaryDir dir;
            RaceWorld world(dir.path(), writer.ext, Attack::LinkToVictim);
            RaceFileOps clean;
            ASSERT_TRUE(writer.run(clean, world.Target())) << writer.name;
            ASSERT_EQ(world.Judge(true, writer.ours, false), "") << writer.name << ", no attack";
            calls = clean.made;
        }
        std::size_t rename = 0;
        while (rename < calls.size() && calls[rename] != "Replace")
            ++rename;
        for (Attack attack : attacks) {
            for (std::size_t k = 0; k < calls.size(); ++k) {
                const std::string row = std::string(writer.name) + ", " + AttackName(attack) +
                                        ", before call " + std::to_string(k) + " (" + calls[k] +
                                        ")";
                SCOPED_TRACE(row);
                QTemporaryDir dir;
                RaceWorld world(dir.path(), writer.ext, attack);
                RaceFileOps racing;
                racing.attackAt = static_cast<long>(k);
                racing.attack = [&] { world.Act(attack); };
                AfxTest::ClearRecords();
                const bool saved = writer.run(racing, world.Target());
                const std::string wrong = world.Judge(saved, writer.ours, k > rename);
                ++rows;
                if (!wrong.empty()) ADD_FAILURE() << wrong;
            }
        }
    }
    EXPECT_GT(rows, 40);
}
