// Saving the memo database file when things go wrong on the way: every step
// failing, permissions, symbolic links, a target swapped during the save,
// and leftovers of saves that died.
#include "AtomicFile.h"
#include "TempNames.h"
#include "FileSizeLimit.h"
#include "MemoFileFixture.h"
#include "MemoStore.h"
#include "ScriptedFileOps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace memofiletest;

namespace {

// How a save ends when a step fails.
enum class Ends { Saved, Unconfirmed, Failed };

class MemoSaveTest : public MemoFileTest {
protected:
    void SetUp() override {
        MemoFileTest::SetUp();
        Append("new text that is longer than the old file's", 0x1234);
        Append("", 151);
        const std::string scratch = (folder / "expected").string();
        EXPECT_TRUE(WriteMemoFile(scratch.c_str(), count, table));
        expected = Slurp(scratch);
        fs::remove(scratch);
    }
    FileStatus Save(FileOps& ops) { return WriteMemoFile(path.c_str(), count, table, ops); }

    std::string expected;  // the bytes of a successful save of the table
};

// What each step's failure does to the save. Listing the folder only serves
// the sweep of leftovers, so a save goes on without it.
const std::map<std::string, Ends> kStepFailure = {
    {"read link", Ends::Failed},      {"open folder", Ends::Failed},
    {"inspect", Ends::Failed},        {"open child folder", Ends::Failed},
    {"inspect folder", Ends::Failed}, {"open old file", Ends::Failed},
    {"list folder", Ends::Saved},     {"create unnamed", Ends::Failed},
    {"create", Ends::Failed},         {"set permissions", Ends::Failed},
    {"write", Ends::Failed},          {"copy attributes", Ends::Failed},
    {"sync", Ends::Failed},           {"name", Ends::Failed},
    {"close", Ends::Failed},          {"close old file", Ends::Saved},
    {"replace", Ends::Failed},        {"sync folder", Ends::Unconfirmed},
};

// One run of the fault table: a step fails once (the next try works) or for
// good (that step and every later one fail, removing the temporary file
// too), with an old file or without one.
struct FaultRun {
    const char* name;
    bool forGood;
    bool oldFile;
};

const FaultRun kFaultRuns[] = {
    {"OnceOverAnOldFile", false, true},
    {"OnceWithNoOldFile", false, false},
    {"ForGoodOverAnOldFile", true, true},
    {"ForGoodWithNoOldFile", true, false},
};

// More steps than any save makes (it makes about 15): the table stops here
// even when a fault keeps every save from getting through.
constexpr int kMostSteps = 64;

// One line per case for tools/fault-inject-memo-save.sh, which runs the
// table with MEMO_FAULT_REPORT set and counts the torn files and leftovers.
void ReportFault(const FaultRun& run, int failAt, const std::string& failed,
                 const FileStatus& status, bool held, std::size_t others) {
    std::printf("fault: %s, %s: step %d (%s): %s, file %s, %zu left\n",
                run.forGood ? "for good" : "once", run.oldFile ? "over an old file" : "no old file",
                failAt, failed.c_str(),
                status                 ? "saved"
                : status.unconfirmed() ? "unconfirmed"
                                       : "failed",
                held ? "whole" : "TORN", others);
}

class MemoSaveFaultTest : public MemoSaveTest, public ::testing::WithParamInterface<FaultRun> {
protected:
    // Saves with step failAt failing as run says and checks what is left.
    // Returns true when the save got through with no failure it could not
    // go on without: failAt lies past the save's last step.
    bool SaveFailingStep(const FaultRun& run, int failAt) {
        if (run.oldFile) {
            Put(path, kExample);
        } else {
            fs::remove(path);
        }
        ScriptedFileOps ops;
        std::vector<std::string> failures;
        ops.before = [&](const std::string& step) -> std::error_code {
            const bool fails = static_cast<int>(ops.steps.size()) == failAt ||
                               (run.forGood && static_cast<int>(ops.steps.size()) > failAt);
            if (!fails) return {};
            failures.push_back(step);
            return std::make_error_code(std::errc::io_error);
        };
        const FileStatus status = Save(ops);
        // The failure that decides: the first one the save could not go on
        // without (or the first at all).
        std::string failed = failures.empty() ? "" : failures.front();
        for (const std::string& step : failures) {
            if (kStepFailure.count(step) == 1 && kStepFailure.at(step) != Ends::Saved) {
                failed = step;
                break;
            }
        }
        if (failed.empty()) {
            EXPECT_TRUE(status) << status.message;
            EXPECT_EQ(Slurp(path), expected);
            EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
            return true;
        }
        SCOPED_TRACE("failing " + failed + " (step " + std::to_string(failAt) + ")");
        if (kStepFailure.count(failed) != 1) {
            ADD_FAILURE() << "a step the table does not know: " << failed;
            return true;
        }
        const Ends ends = kStepFailure.at(failed);
        if (ends == Ends::Saved) {
            EXPECT_TRUE(status) << status.message;
        } else {
            EXPECT_FALSE(status);
            EXPECT_EQ(status.message.rfind(path, 0), 0u) << status.message;
            EXPECT_EQ(status.unconfirmed(), ends == Ends::Unconfirmed) << status.message;
        }
        if (ends == Ends::Failed) {
            if (run.oldFile) {
                EXPECT_EQ(Slurp(path), kExample);
                // Before the file has been looked at, "nothing was saved" is
                // all that is known, and true.
                EXPECT_TRUE(status.message.find("the old file is unchanged") != std::string::npos ||
                            status.message.find("nothing was saved") != std::string::npos)
                    << status.message;
            } else {
                EXPECT_FALSE(fs::exists(path));
                EXPECT_NE(status.message.find("nothing was saved"), std::string::npos)
                    << status.message;
                EXPECT_EQ(status.message.find("old file"), std::string::npos) << status.message;
            }
        } else {
            EXPECT_EQ(Slurp(path), expected);
        }
        if (ends == Ends::Unconfirmed) {
            EXPECT_NE(status.message.find("saved, but"), std::string::npos) << status.message;
        }
        if (std::getenv("MEMO_FAULT_REPORT") != nullptr) {
            const std::string file = fs::exists(path) ? Slurp(path) : "";
            const bool held =
                file == kExample || file == expected || (!run.oldFile && file.empty());
            ReportFault(run, failAt, failed, status, held,
                        Entries().size() - (fs::exists(path) ? 1 : 0));
        }
        if (!run.forGood) {
            EXPECT_EQ(Entries(), fs::exists(path) ? std::vector<std::string>{"Ostrel.dat"}
                                                  : std::vector<std::string>{});
        } else {
            // The next save clears what a save that could not even remove
            // its temporary file left.
            EXPECT_TRUE(Write());
            EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
        }
        return false;
    }
};

// Every step failing in turn. Whatever fails, the file is either the old one
// byte for byte or the new one, the status says which, and at most the next
// save leaves anything but the file.
TEST_P(MemoSaveFaultTest, EveryStepFailing) {
    int failAt = 1;
    while (failAt <= kMostSteps && !SaveFailingStep(GetParam(), failAt))
        ++failAt;
    EXPECT_LE(failAt, kMostSteps) << "no save got through, whichever step failed";
    EXPECT_GE(failAt, 10) << "fewer steps than a save makes";
}

INSTANTIATE_TEST_SUITE_P(Steps, MemoSaveFaultTest, ::testing::ValuesIn(kFaultRuns),
                         [](const ::testing::TestParamInfo<FaultRun>& run) {
                             return std::string(run.param.name);
                         });

TEST_F(MemoSaveTest, AMissingFolderIsNamedAndNoOldFileIsClaimed) {
    const fs::path missing = folder / "ostrel";
    const std::string inMissing = (missing / "Ostrel.dat").string();
    const FileStatus status = WriteMemoFile(inMissing.c_str(), count, table);
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.unconfirmed());
    EXPECT_EQ(status.message, inMissing + ": the folder " + missing.string() +
                                  " does not exist; nothing was saved");
    EXPECT_TRUE(Entries().empty());
}

#ifndef _WIN32

// Sets the umask for one test and puts it back.
class UmaskFor {
public:
    explicit UmaskFor(mode_t mask) : old_(umask(mask)) {}
    ~UmaskFor() { umask(old_); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;

private:
    mode_t old_;
};

unsigned PermissionsOf(const std::string& file) {
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return static_cast<unsigned>(info.st_mode & 07777);
}

// A file-size limit (ulimit -f) with SIGXFSZ ignored, as the programs have
// it: the write fails with a status that says so, and the old file stays.
TEST_F(MemoSaveTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    Put(path, kExample);
    FileStatus status;
    {
        const FileSizeLimit limit(kExample.size() + 1);
        status = Write();
    }
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.unconfirmed());
    EXPECT_EQ(status.message,
              path + ": cannot write the new copy: File too large; the old file is unchanged");
    EXPECT_EQ(Slurp(path), kExample);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
}

// The temporary file is nobody else's to read while it holds the memos:
// created 0600, it gets the old file's permissions (or a new file's usual
// ones) before a byte is written.
TEST_F(MemoSaveTest, TheNewCopyIsPrivateUntilItHasTheFilesPermissions) {
    const UmaskFor mask(022);
    struct Case {
        const char* name;
        int oldPermissions;  // -1: no old file
        unsigned saved;
    };
    for (const Case c : {Case{"private old file", 0600, 0600u}, Case{"group-readable", 0640, 0640u},
                         Case{"no old file", -1, 0644u}}) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        if (c.oldPermissions >= 0) {
            Put(path, kExample);
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.oldPermissions)), 0);
        }
        ScriptedFileOps ops;
        unsigned atCreation = 07777;
        unsigned whenWritten = 07777;
        ops.before = [&](const std::string& step) -> std::error_code {
            struct stat info {};
            if ((step == "set permissions" || step == "write") &&
                ::fstat(static_cast<int>(ops.created.handle), &info) == 0) {
                (step == "write" ? whenWritten : atCreation) =
                    static_cast<unsigned>(info.st_mode & 07777);
            }
            return {};
        };
        ASSERT_TRUE(Save(ops));
        EXPECT_EQ(atCreation & 077u, 0u) << std::oct << atCreation;
        EXPECT_EQ(whenWritten, c.saved) << std::oct << whenWritten;
        EXPECT_EQ(PermissionsOf(path), c.saved) << std::oct << PermissionsOf(path);
    }
}

// A save through a symbolic link replaces the file the link names, and the
// link stays a link: relative or absolute, a chain of links, or a link to a
// file not yet there.
TEST_F(MemoSaveTest, SavingThroughALinkReplacesTheFileItNames) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link -> its stored target
        bool targetExists;
    };
    const fs::path real = folder / "real";
    const std::string target = (real / "Target.dat").string();
    const Case cases[] = {
        {"relative link", {{"Ostrel.dat", "real/Target.dat"}}, true},
        {"absolute link", {{"Ostrel.dat", target}}, true},
        {"chain of two", {{"Ostrel.dat", "middle"}, {"middle", "real/Target.dat"}}, true},
        {"link to a file not there yet", {{"Ostrel.dat", "real/Target.dat"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(real);
        if (c.targetExists) {
            Put(target, kExample);
            ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        }
        for (const auto& [link, to] : c.links) {
            fs::create_symlink(to, folder / link);
        }
        const FileStatus status = Write();
        ASSERT_TRUE(status) << status.message;
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(fs::read_symlink(path).string(), c.links.front().second);
        EXPECT_EQ(Slurp(target), expected);
        if (c.targetExists) {
            EXPECT_EQ(PermissionsOf(target), 0604u);
        }
        std::vector<std::string> inReal;
        for (const auto& entry : fs::directory_iterator(real)) {
            inReal.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(inReal, std::vector<std::string>{"Target.dat"});
    }
}

// Someone who can write to the folder swaps the file between the moment the
// save looked at it and the rename: the save refuses, and the file now there
// keeps its bytes.
TEST_F(MemoSaveTest, ATargetSwappedDuringTheSaveIsNotReplaced) {
    const std::string victim = (folder / "victim").string();
    for (const char* swapAt : {"write", "name", "close", "replace"}) {
        SCOPED_TRACE(swapAt);
        Put(path, kExample);
        Put(victim, "the victim's bytes");
        ScriptedFileOps ops;
        ops.before = [&](const std::string& step) -> std::error_code {
            if (step == swapAt) {
                fs::rename(victim, path);
            }
            return {};
        };
        const FileStatus status = Save(ops);
        if (std::string(swapAt) == "replace") {
            // Past the last check: the rename itself is one step.
            EXPECT_TRUE(status) << status.message;
            continue;
        }
        EXPECT_FALSE(status);
        EXPECT_NE(status.message.find("replaced by another file while saving"), std::string::npos)
            << status.message;
        EXPECT_EQ(Slurp(path), "the victim's bytes");
        EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
    }
}

// A process id that no process has any more: a child that has ended.
long DeadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

// Temporary files left by saves that died are removed by the next save; a
// live save's, another file's or someone else's names are left alone.
TEST_F(MemoSaveTest, TheNextSaveRemovesLeftoversOfDeadSaves) {
    const std::string dead = std::to_string(DeadProcessId());
    const std::string alive = std::to_string(static_cast<long>(::getppid()));
    const std::vector<std::string> removed = {"Ostrel.dat.save-" + dead + "-a1B2c3"};
    const std::vector<std::string> kept = {
        "Ostrel.dat.save-" + alive + "-a1B2c3",  // a save still running
        "Other.dat.save-" + dead + "-a1B2c3",    // another file's
        "Ostrel.dat.save-" + dead + "-a1B2",     // not our pattern
        "Ostrel.dat.save-" + dead + "-a1B2c3.bak", "Ostrel.dat.tmp-a1B2c3",
    };
    for (const auto& name : removed)
        Put((folder / name).string(), "left over");
    for (const auto& name : kept)
        Put((folder / name).string(), "not ours to remove");
    // A link with a leftover's name is never followed or removed.
    const std::string linkName = "Ostrel.dat.save-" + dead + "-zzzzzz";
    fs::create_symlink("elsewhere", folder / linkName);

    ASSERT_TRUE(Write());
    std::vector<std::string> expectedEntries = kept;
    expectedEntries.push_back("Ostrel.dat");
    expectedEntries.push_back(linkName);
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(Entries(), expectedEntries);
}

#ifdef __linux__
// On Linux the new copy has no name while it is written and synced, so a
// crash there leaves nothing behind; it is named only just before the rename.
TEST_F(MemoSaveTest, TheNewCopyHasNoNameWhileItIsWritten) {
    Put(path, kExample);
    ScriptedFileOps ops;
    std::map<std::string, std::vector<std::string>> seen;
    ops.before = [&](const std::string& step) -> std::error_code {
        seen[step] = Entries();
        return {};
    };
    ASSERT_TRUE(Save(ops));
    for (const char* step : {"set permissions", "write", "sync", "name"}) {
        EXPECT_EQ(seen[step], std::vector<std::string>{"Ostrel.dat"}) << step;
    }
    ASSERT_EQ(seen["replace"].size(), 2u);
    long pid = 0;
    EXPECT_TRUE(IsTempFileName(seen["replace"][1], "Ostrel.dat", pid)) << seen["replace"][1];
    EXPECT_EQ(pid, static_cast<long>(::getpid()));
}
#endif

#endif  // !_WIN32

}  // namespace
