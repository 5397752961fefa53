// Save and Save As with one call of the file layer failing: every call a
// clean save makes (the link look, the folder, the looks at the file, the
// listing, the temporary copy, its mode, write, sync, name and close, the
// rename, the folder's sync), once (the calls after it work) or for good
// (every call after it fails too, but the removes that throw the temporary
// copy away: a leftover of a remove that failed is the next save's sweep's,
// as the memo file's save tests show). Whatever fails, the folder holds exactly
// what it held before (the old file byte for byte, no new file, no temporary
// file), the user is told which file could not be saved, the document keeps
// its path, title and modified flag, and the save says it failed. Only the
// folder's sync after the rename, and a listing the sweep of leftovers
// could do without, end otherwise: saved, and the user told so.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "AfxRes.h"
#include "AppTestKit.h"
#include "AtomicFile.h"
#include "CRecentFileList.h"

namespace {

// The real file system, with every call named and counted; the chosen call
// (and with forGood every later one) fails as if the system had refused it,
// without reaching the disk.
class FaultyOps final : public ForwardingFileOps {
public:
    struct Fault {
        std::size_t call;  // 0-based among all calls of the save
        bool forGood;
    };
    explicit FaultyOps(std::optional<Fault> fault) : m_fault(fault) {}

    const std::vector<std::string>& Calls() const { return m_calls; }
    bool Fired() const { return m_fired; }

    std::error_code ReadLinkAt(const OpenFolder& folder, const std::string& name,
                               std::string& target) override {
        return Step("read link",
                    [&] { return ForwardingFileOps::ReadLinkAt(folder, name, target); });
    }
    std::error_code OpenChildFolder(const OpenFolder& parent, const std::string& name,
                                    OpenFolder& child) override {
        return Step("open child folder",
                    [&] { return ForwardingFileOps::OpenChildFolder(parent, name, child); });
    }
    std::error_code InspectFolder(const OpenFolder& folder, FileFacts& facts) override {
        return Step("inspect folder",
                    [&] { return ForwardingFileOps::InspectFolder(folder, facts); });
    }
    std::error_code OpenToLook(const OpenFolder& folder, const std::string& name,
                               FileHandle& handle) override {
        const std::error_code error = Step(
            "open to look", [&] { return ForwardingFileOps::OpenToLook(folder, name, handle); });
        if (!error) m_looks.push_back(handle);
        return error;
    }
    std::error_code InspectOpen(FileHandle handle, FileFacts& facts) override {
        return Step("inspect open", [&] { return ForwardingFileOps::InspectOpen(handle, facts); });
    }
    std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) override {
        return Step("create unnamed",
                    [&] { return ForwardingFileOps::CreateUnnamedTemp(folder, temp); });
    }
    std::error_code CopyAttributes(FileHandle from, FileHandle to, bool groupKept) override {
        return Step("copy attributes",
                    [&] { return ForwardingFileOps::CopyAttributes(from, to, groupKept); });
    }
    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        return Step("open folder", [&] { return ForwardingFileOps::OpenFolderAt(path, folder); });
    }
    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        return Step("inspect", [&] { return ForwardingFileOps::Inspect(folder, name, facts); });
    }
    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        return Step("list folder", [&] { return ForwardingFileOps::ListFolder(folder, names); });
    }
    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        return Step("create", [&] { return ForwardingFileOps::CreateTemp(folder, target, temp); });
    }
    std::error_code SetPermissions(FileHandle handle, unsigned permissions) override {
        return Step("set permissions",
                    [&] { return ForwardingFileOps::SetPermissions(handle, permissions); });
    }
    std::error_code SetOwner(FileHandle handle, std::uint64_t owner, std::uint64_t group) override {
        return Step("set owner", [&] { return ForwardingFileOps::SetOwner(handle, owner, group); });
    }
    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        return Step("write", [&] { return ForwardingFileOps::Write(handle, ranges, count); });
    }
    std::error_code Sync(FileHandle handle) override {
        return Step("sync", [&] { return ForwardingFileOps::Sync(handle); });
    }
    std::error_code NameTemp(const OpenFolder& folder, const std::string& target,
                             TempFile& temp) override {
        return Step("name", [&] { return ForwardingFileOps::NameTemp(folder, target, temp); });
    }
    std::error_code Close(FileHandle handle) override {
        // A failed close still closes, as the real one does. The old file is
        // opened only to be looked at: its close is told apart.
        const auto look = std::find(m_looks.begin(), m_looks.end(), handle);
        const bool ofALook = look != m_looks.end();
        if (ofALook) m_looks.erase(look);
        return Step(
            ofALook ? "close look" : "close", [&] { return ForwardingFileOps::Close(handle); },
            true);
    }
    std::error_code Replace(const OpenFolder& folder, const std::string& from,
                            const std::string& to) override {
        return Step("replace", [&] { return ForwardingFileOps::Replace(folder, from, to); });
    }
    std::error_code SyncFolder(const OpenFolder& folder) override {
        return Step("sync folder", [&] { return ForwardingFileOps::SyncFolder(folder); });
    }
    std::error_code Remove(const OpenFolder& folder, const std::string& name) override {
        return Step(
            "remove", [&] { return ForwardingFileOps::Remove(folder, name); }, false, true);
    }

private:
    // runsAnyway: the call takes effect even when it fails (a close);
    // cleanUp: a failure for good spares it (a remove).
    template <typename Call>
    std::error_code Step(const char* name, Call call, bool runsAnyway = false,
                         bool cleanUp = false) {
        const std::size_t index = m_calls.size();
        m_calls.emplace_back(name);
        const bool fails =
            m_fault && (index == m_fault->call || (m_fired && m_fault->forGood && !cleanUp));
        if (!fails) return call();
        m_fired = true;
        if (runsAnyway) (void)call();
        return std::make_error_code(std::errc::io_error);
    }

    std::optional<Fault> m_fault;
    std::vector<std::string> m_calls;
    std::vector<FileHandle> m_looks;  // handles of OpenToLook not closed yet
    bool m_fired = false;
};

// How the document comes to its save.
struct Scenario {
    const char* name;
    bool untitled;       // a new document (File New) instead of own.doc
    bool saveAs;         // Save As to target; otherwise Save of own.doc
    const char* target;  // the file name the save writes
};

const Scenario kScenarios[] = {
    {"Save over its own file", false, false, "own.doc"},
    {"Save As a new name", false, true, "new.doc"},
    {"Save As over another file", false, true, "other.doc"},
    {"Save As of an untitled document", true, true, "new.doc"},
};

// How a save ends when the call named step fails.
enum class Ends { Saved, Unconfirmed, Failed };

Ends EndOf(const std::string& step, bool forGood) {
    // The listing only serves the sweep of leftovers; a save goes on
    // without it, unless every call after it fails too.
    if (step == "list folder") return forGood ? Ends::Failed : Ends::Saved;
    // The old file was open only to be looked at: a failed close of it
    // loses nothing, and the save goes on (unless every call after it fails).
    if (step == "close look") return forGood ? Ends::Failed : Ends::Saved;
    // The folder's sync comes after the rename: the bytes are in place.
    if (step == "sync folder") return Ends::Unconfirmed;
    return Ends::Failed;
}

class DocumentSaveFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppTestKit();
        ASSERT_TRUE(m_dir.isValid());
        TestDoc::s_payload.assign(4096 * 2 + 100, 'n');
    }
    void TearDown() override { ResetAppTestKit(); }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Every file in the folder, hidden ones too, with its bytes.
    std::map<std::string, QByteArray> Folder() const {
        std::map<std::string, QByteArray> files;
        const QDir dir(m_dir.path());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(dir.filePath(name));
            files[name.toStdString()] =
                file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
        }
        return files;
    }

    // Fresh files (own.doc and other.doc with old bytes), and the document
    // opened from own.doc (or new) and modified.
    void Prepare(AppRun& run, const Scenario& scenario) {
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(m_dir.filePath(name));
        }
        for (const auto& [name, bytes] : OldFiles()) {
            QFile file(m_dir.filePath(QString::fromStdString(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        run.Doc()->SetModifiedFlag(FALSE);  // New and Open would offer to save it
        if (scenario.untitled) {
            run.Command(ID_FILE_NEW);
        } else {
            AfxTest::AnswerNextFileDialog(Path("own.doc"));
            run.Command(ID_FILE_OPEN);
        }
        run.Doc()->SetModifiedFlag(TRUE);
        AfxTest::ClearRecords();
    }

    // The save, as File Save or File Save As runs it, through ops; what the
    // save answered.
    BOOL Save(AppRun& run, const Scenario& scenario, FileOps& ops) {
        run.Doc()->UseFileOps(ops);
        BOOL saved = FALSE;
        if (scenario.saveAs) {
            AfxTest::AnswerNextFileDialog(Path(scenario.target));
            saved = run.Doc()->DoSave(nullptr);
        } else {
            saved = run.Doc()->DoFileSave();
        }
        run.Doc()->UseFileOps(SystemFileOps());
        return saved;
    }

    static std::map<std::string, QByteArray> OldFiles() {
        return {{"own.doc", "old bytes of own.doc"}, {"other.doc", "old bytes of other.doc"}};
    }

    QTemporaryDir m_dir;
};

TEST_F(DocumentSaveFaultTest, EveryCallFailingOnceOrForGoodLeavesEverythingAsItWas) {
    for (const Scenario& scenario : kScenarios) {
        AppRun run;
        const std::string target = Path(scenario.target);
        std::map<std::string, QByteArray> saved = OldFiles();
        saved[scenario.target] = QByteArray::fromStdString(TestDoc::s_payload);
        std::vector<std::string> calls;
        {
            // Without a fault the same save goes through: the table's cases
            // fail because of the fault alone.
            SCOPED_TRACE(std::string(scenario.name) + ", no fault");
            Prepare(run, scenario);
            FaultyOps clean(std::nullopt);
            EXPECT_TRUE(Save(run, scenario, clean));
            calls = clean.Calls();
            EXPECT_EQ(Folder(), saved);
            EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
            EXPECT_FALSE(run.Doc()->IsModified());
            EXPECT_EQ(QFileInfo(QString::fromStdString(run.Doc()->GetPathName().str())),
                      QFileInfo(QString::fromStdString(target)));
        }
        ASSERT_GE(calls.size(), 10u) << "the save made too few calls to be the layer's replace";
        for (bool forGood : {false, true}) {
            for (std::size_t k = 0; k < calls.size(); ++k) {
                SCOPED_TRACE(std::string(scenario.name) + ", call " + std::to_string(k) + " (" +
                             calls[k] + ")" + (forGood ? " for good" : " once"));
                Prepare(run, scenario);
                const std::string path = run.Doc()->GetPathName().str();
                const QString title = run.Title();
                const std::vector<std::string> recent = run.RecentFiles();
                FaultyOps faulty(FaultyOps::Fault{k, forGood});

                const BOOL answer = Save(run, scenario, faulty);
                EXPECT_TRUE(faulty.Fired());
                const Ends ends = EndOf(calls[k], forGood);
                const auto& shown = AfxTest::MessageBoxesShown();
                // The file as the user named it: the document's own path for
                // a Save, the name chosen for a Save As.
                const std::string named = scenario.saveAs ? target : path;
                if (ends == Ends::Failed) {
                    EXPECT_FALSE(answer);
                    // The old files byte for byte, the new name absent,
                    // nothing else.
                    EXPECT_EQ(Folder(), OldFiles());
                    ASSERT_EQ(shown.size(), 1u);
                    EXPECT_NE(shown[0].text.find("Could not save \"" + named + "\""),
                              std::string::npos)
                        << shown[0].text;
                    EXPECT_NE(
                        shown[0].text.find(std::make_error_code(std::errc::io_error).message()),
                        std::string::npos)
                        << shown[0].text;
                    EXPECT_TRUE(run.Doc()->IsModified());
                    EXPECT_EQ(run.Doc()->GetPathName().str(), path);
                    EXPECT_EQ(run.Title(), title);
                    EXPECT_EQ(run.RecentFiles(), recent);
                    continue;
                }
                EXPECT_TRUE(answer);
                EXPECT_EQ(Folder(), saved);
                EXPECT_FALSE(run.Doc()->IsModified());
                if (ends == Ends::Saved) {
                    EXPECT_TRUE(shown.empty());
                } else {
                    ASSERT_EQ(shown.size(), 1u);
                    EXPECT_NE(shown[0].text.find("\"" + named + "\" was saved, but it may not be"),
                              std::string::npos)
                        << shown[0].text;
                }
            }
        }
    }
}

// A document that writes bytes is never asked about emptying the file it
// replaces, however much that file holds: the question is only for a save
// that would leave the file empty.
TEST_F(DocumentSaveFaultTest, ADocumentThatWritesBytesIsNotAskedAboutEmptying) {
    AppRun run;
    Prepare(run, kScenarios[0]);
    FaultyOps none(std::nullopt);
    EXPECT_TRUE(Save(run, kScenarios[0], none));
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
    std::map<std::string, QByteArray> expected = OldFiles();
    expected["own.doc"] = QByteArray::fromStdString(TestDoc::s_payload);
    EXPECT_EQ(Folder(), expected);
}

}  // namespace
