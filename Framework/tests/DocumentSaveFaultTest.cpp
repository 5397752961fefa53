// Save and Save As with one step of the save failing: creating the temporary
// file, each write, the sync, the replace; once (the steps after it work) or
// for good (every step after it fails too). Whatever fails, the folder holds
// exactly what it held before (the old file byte for byte, no new file, no
// temporary file), the user is told which file could not be saved, the
// document keeps its path, title and modified flag, and the save says it
// failed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "AfxRes.h"
#include "AfxSaveFile.h"
#include "AppTestKit.h"
#include "CRecentFileList.h"

namespace {

enum class Step { Open, Write, Sync, Commit };

const char* StepName(Step step) {
    switch (step) {
    case Step::Open:
        return "open";
    case Step::Write:
        return "write";
    case Step::Sync:
        return "sync";
    case Step::Commit:
        return "commit";
    }
    return "?";
}

struct Fault {
    Step step;
    int nth;       // which call of that step fails (writes are counted)
    bool forGood;  // every later step of any kind fails too
};

// Counts the steps of one save and says which of them fail.
class Injector {
public:
    explicit Injector(std::optional<Fault> fault) : m_fault(fault) {}
    bool Fails(Step step) {
        if (!m_fault) return false;
        const int n = ++m_calls[step];
        const bool hit = step == m_fault->step && n == m_fault->nth;
        if (hit) m_fired = true;
        return hit || (m_fired && m_fault->forGood);
    }
    bool Fired() const { return m_fired; }

private:
    std::optional<Fault> m_fault;
    std::map<Step, int> m_calls;
    bool m_fired = false;
};

constexpr const char* kInjected = "injected failure";

// The real save file, with the injector's failures in front of each step. A
// failing step does not reach the real file, as if the system had refused
// it; the real file then goes uncommitted and must clean up after itself.
class FaultySaveFile : public AfxSaveFile {
public:
    // sequential: the device cannot tell its position or size, as Qt's file
    // when the system would not describe the open temporary file.
    FaultySaveFile(std::unique_ptr<AfxSaveFile> real, Injector& injector, bool sequential = false)
        : m_real(std::move(real)),
          m_device(*this),
          m_injector(injector),
          m_sequential(sequential) {}

    bool Open() override {
        if (m_injector.Fails(Step::Open) || !m_real->Open()) return false;
        m_device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return true;
    }
    QIODevice* Device() override { return &m_device; }
    bool Sync() override { return !m_injector.Fails(Step::Sync) && m_real->Sync(); }
    bool Commit() override { return !m_injector.Fails(Step::Commit) && m_real->Commit(); }
    QString ErrorString() const override {
        return m_injector.Fired() ? QString(kInjected) : m_real->ErrorString();
    }

private:
    // Hands each write to the real file's device, unless it is to fail.
    class ForwardingDevice : public QIODevice {
    public:
        explicit ForwardingDevice(FaultySaveFile& owner) : m_owner(owner) {}
        bool isSequential() const override { return m_owner.m_sequential; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 len) override {
            if (m_owner.m_injector.Fails(Step::Write)) {
                setErrorString(kInjected);
                return -1;
            }
            return m_owner.m_real->Device()->write(data, len);
        }

    private:
        FaultySaveFile& m_owner;
    };

    std::unique_ptr<AfxSaveFile> m_real;
    ForwardingDevice m_device;
    Injector& m_injector;
    bool m_sequential;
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

// A payload of three writes (TestDoc writes 4 KiB at a time).
constexpr int kWrites = 3;

std::vector<Fault> EveryFault() {
    std::vector<Fault> faults;
    for (bool forGood : {false, true}) {
        faults.push_back({Step::Open, 1, forGood});
        for (int n = 1; n <= kWrites; ++n)
            faults.push_back({Step::Write, n, forGood});
        faults.push_back({Step::Sync, 1, forGood});
        faults.push_back({Step::Commit, 1, forGood});
    }
    return faults;
}

class DocumentSaveFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppTestKit();
        ASSERT_TRUE(m_dir.isValid());
        TestDoc::s_payload.assign(4096 * (kWrites - 1) + 100, 'n');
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

    // The save, as File Save or File Save As runs it, with fault (or none);
    // what the save answered.
    BOOL Save(AppRun& run, const Scenario& scenario, std::optional<Fault> fault) {
        m_injector = std::make_unique<Injector>(fault);
        AfxTest::SetSaveFileMaker([this](const QString& path) -> std::unique_ptr<AfxSaveFile> {
            return std::make_unique<FaultySaveFile>(AfxCreateSystemSaveFile(path), *m_injector);
        });
        if (!scenario.saveAs) return run.Doc()->DoFileSave();
        AfxTest::AnswerNextFileDialog(Path(scenario.target));
        return run.Doc()->DoSave(nullptr);
    }

    static std::map<std::string, QByteArray> OldFiles() {
        return {{"own.doc", "old bytes of own.doc"}, {"other.doc", "old bytes of other.doc"}};
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Injector> m_injector;
};

TEST_F(DocumentSaveFaultTest, EveryStepFailingOnceOrForGoodLeavesEverythingAsItWas) {
    for (const Scenario& scenario : kScenarios) {
        AppRun run;
        const std::string target = Path(scenario.target);
        {
            // Without a fault the same save goes through: the table's cases
            // fail because of the fault alone.
            SCOPED_TRACE(std::string(scenario.name) + ", no fault");
            Prepare(run, scenario);
            EXPECT_TRUE(Save(run, scenario, std::nullopt));
            std::map<std::string, QByteArray> expected = OldFiles();
            expected[scenario.target] = QByteArray::fromStdString(TestDoc::s_payload);
            EXPECT_EQ(Folder(), expected);
            EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
            EXPECT_FALSE(run.Doc()->IsModified());
            EXPECT_EQ(QFileInfo(QString::fromStdString(run.Doc()->GetPathName().str())),
                      QFileInfo(QString::fromStdString(target)));
        }
        for (const Fault& fault : EveryFault()) {
            SCOPED_TRACE(std::string(scenario.name) + ", " + StepName(fault.step) + " #" +
                         std::to_string(fault.nth) + (fault.forGood ? " for good" : " once"));
            Prepare(run, scenario);
            const std::string path = run.Doc()->GetPathName().str();
            const QString title = run.Title();
            const std::vector<std::string> recent = run.RecentFiles();

            EXPECT_FALSE(Save(run, scenario, fault));
            EXPECT_TRUE(m_injector->Fired());
            // The old files byte for byte, the new name absent, nothing else.
            EXPECT_EQ(Folder(), OldFiles());
            // The file as the user named it: the document's own path for a
            // Save, the name chosen for a Save As.
            const std::string named = scenario.saveAs ? target : path;
            EXPECT_EQ(AfxTest::MessageBoxesShown().size(), 1u);
            for (const AfxTest::MessageBoxRecord& shown : AfxTest::MessageBoxesShown()) {
                EXPECT_NE(shown.text.find("Could not save \"" + named + "\""), std::string::npos)
                    << shown.text;
                EXPECT_NE(shown.text.find("Injected failure."), std::string::npos) << shown.text;
            }
            EXPECT_TRUE(run.Doc()->IsModified());
            EXPECT_EQ(run.Doc()->GetPathName().str(), path);
            EXPECT_EQ(run.Title(), title);
            EXPECT_EQ(run.RecentFiles(), recent);
        }
    }
}

// A document that writes bytes is not taken for an empty one when the file
// cannot say how much it holds (its position and size read 0): the save
// goes through without asking whether to empty the old file.
TEST_F(DocumentSaveFaultTest, AFileThatCannotTellItsSizeIsNotTakenForAnEmptyDocument) {
    AppRun run;
    Prepare(run, kScenarios[0]);
    Injector none(std::nullopt);
    AfxTest::SetSaveFileMaker([&none](const QString& path) -> std::unique_ptr<AfxSaveFile> {
        return std::make_unique<FaultySaveFile>(AfxCreateSystemSaveFile(path), none, true);
    });
    EXPECT_TRUE(run.Doc()->DoFileSave());
    EXPECT_TRUE(AfxTest::MessageBoxesShown().empty());
    std::map<std::string, QByteArray> expected = OldFiles();
    expected["own.doc"] = QByteArray::fromStdString(TestDoc::s_payload);
    EXPECT_EQ(Folder(), expected);
}

}  // namespace
