// The header's change on disk, run in this process through ChangeConstant with
// file operations that can fail one call, or act at a chosen step of the run: what
// happens when the path is re-pointed or the file replaced during a change,
// when a sync or close fails after the header changed, when a write stops part
// way, where unnamed files are missing, and to temporary files that killed
// runs left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChangeConstant.h"
#include "DefinitionFinder.h"
#include "EditedFile.h"
#include "TempNames.h"
#include "TestFiles.h"

namespace defshift {
namespace {

namespace fs = std::filesystem;

using defshifttest::Changed;
using defshifttest::Entries;
using defshifttest::Fixture;
using defshifttest::ReadFile;
using defshifttest::WriteFile;

// A pid that no process has: a child that has ended and been waited for.
pid_t EndedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

// The file layer's calls, except where a test says otherwise.
class ScriptedOps : public ForwardingFileOps {
public:
    enum Op { kWrite, kSyncData, kSyncAll, kSyncFolder, kClose, kCount };

    // The `call`-th call (counting from 1) of `op` fails with `error`. The
    // writes in place and the copy's writes count as one kind.
    void FailAt(Op op, int call, int error) {
        failCall_[op] = call;
        failError_[op] = error;
    }
    // The first write in place puts out only `bytes` bytes; the `failing`
    // writes after it fail with EFBIG, as at a file size limit.
    void StopWriteAt(std::size_t bytes, int failing) {
        partial_ = bytes;
        failingWrites_ = failing;
    }
    // Runs before the new copy is synced: after it was written, before the
    // check that the header is still the file read and the rename.
    std::function<void()> beforeCopySync;
    // False: the system has no unnamed files, as on some file systems.
    bool unnamedCopy = true;

    std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                            std::size_t size, std::size_t& written) override {
        written = 0;
        if (const std::error_code error = Fails(kWrite)) return error;
        if (partial_ > 0) {
            size = std::min(size, partial_);
            partial_ = 0;
            stopped_ = true;
        } else if (stopped_ && failingWrites_ > 0) {
            --failingWrites_;
            return std::make_error_code(std::errc::file_too_large);
        }
        return ForwardingFileOps::WriteAt(handle, offset, data, size, written);
    }
    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        if (const std::error_code error = Fails(kWrite)) return error;
        return ForwardingFileOps::Write(handle, ranges, count);
    }
    std::error_code SyncData(FileHandle handle) override {
        if (const std::error_code error = Fails(kSyncData)) return error;
        return ForwardingFileOps::SyncData(handle);
    }
    std::error_code Sync(FileHandle handle) override {
        if (beforeCopySync) beforeCopySync();
        if (const std::error_code error = Fails(kSyncAll)) return error;
        return ForwardingFileOps::Sync(handle);
    }
    std::error_code SyncFolder(const OpenFolder& folder) override {
        if (const std::error_code error = Fails(kSyncFolder)) return error;
        return ForwardingFileOps::SyncFolder(folder);
    }
    std::error_code Close(FileHandle handle) override {
        // The handle is gone, as after a real failure.
        const std::error_code error = ForwardingFileOps::Close(handle);
        const std::error_code failure = Fails(kClose);
        return failure ? failure : error;
    }
    std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) override {
        if (unnamedCopy) return ForwardingFileOps::CreateUnnamedTemp(folder, temp);
        // A file system without unnamed files: the layer makes a named copy.
        return std::make_error_code(std::errc::operation_not_supported);
    }

private:
    std::error_code Fails(Op op) {
        if (++calls_[op] != failCall_[op]) return {};
        return {failError_[op], std::generic_category()};
    }
    int calls_[kCount] = {};
    int failCall_[kCount] = {};
    int failError_[kCount] = {};
    std::size_t partial_ = 0;
    bool stopped_ = false;
    int failingWrites_ = 0;
};

class HeaderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "defshift-io-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(ours_ = root_ / "ours");
        fs::create_directory(victims_ = root_ / "victims");
        header_ = ours_ / "limits.h";
        victim_ = victims_ / "secret.h";
        link_ = root_ / "link.h";
        WriteFile(header_, Fixture());
        WriteFile(victim_, kVictim);
        fs::permissions(victim_, fs::perms(0600));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    Outcome Run(const fs::path& path, const std::string& name, ScriptedOps& ops) {
        Request request;
        request.path = path.string();
        request.name = name;
        request.operation = 1;
        request.amount = 1;
        return ChangeConstant(request, ops);
    }

    const std::string kVictim = "#define WIDE\t9\r\n/* not for others */\r\n";
    fs::path root_, ours_, victims_, header_, victim_, link_;
};

// WIDE 9 -> 10 needs a new copy of the header: the steps at which someone
// else may act are between reading the header and renaming the copy.
TEST_F(HeaderFileTest, PathChangedDuringARewrite) {
    const std::string wider = Changed(Fixture(), "WIDE\t9", "WIDE\t10");
    const std::string planted = "#define WIDE\t1\r\n/* someone else's */\r\n";
    struct Case {
        const char* label;
        std::function<void()> meanwhile;
        int status;
        std::string headerAfter;  // what the header's own name holds afterwards
    };
    const std::vector<Case> cases = {
        // The run edits the file the link led to when it started.
        {"link re-pointed to another file",
         [&] {
             fs::remove(link_);
             fs::create_symlink(victim_, link_);
         },
         kExitChanged, wider},
        // The file read is no longer the one under its name: nothing is
        // replaced, the newcomer keeps its bytes.
        {"file replaced by another file",
         [&] {
             WriteFile(root_ / "new.h", planted);
             fs::rename(root_ / "new.h", header_);
         },
         kExitFileError, planted},
        {"file replaced by a link",
         [&] {
             fs::remove(header_);
             fs::create_symlink(victim_, header_);
         },
         kExitFileError, kVictim},
        {"file removed", [&] { fs::remove(header_); }, kExitFileError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(header_);
        WriteFile(header_, Fixture());
        fs::remove(link_);
        fs::create_symlink(header_, link_);
        // A foreign owner on the header shows whose file the copy becomes.
        const bool root = geteuid() == 0;
        if (root) {
            ASSERT_EQ(chown(header_.c_str(), 4242, 4242), 0);
        }

        ScriptedOps ops;
        ops.beforeCopySync = c.meanwhile;
        const Outcome run = Run(link_, "WIDE", ops);
        EXPECT_EQ(run.status, c.status) << run.reason;
        if (c.status == kExitFileError) {
            EXPECT_EQ(run.reason, link_.string() +
                                      ": it was replaced by another file while saving; nothing "
                                      "was saved, and that file is unchanged");
        }
        EXPECT_EQ(ReadFile(header_), c.headerAfter);
        // The file behind the other link is never touched, nor given away.
        EXPECT_EQ(ReadFile(victim_), kVictim);
        struct stat st {};
        ASSERT_EQ(lstat(victim_.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        if (root && c.status == kExitChanged) {
            ASSERT_EQ(lstat(header_.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 4242u);
            EXPECT_EQ(st.st_gid, 4242u);
        }
        EXPECT_EQ(Entries(victims_), std::vector<std::string>{"secret.h"});
        for (const std::string& name : Entries(ours_)) {
            EXPECT_EQ(name, "limits.h") << "left behind";
        }
    }
}

// After the new text is in the header, a failure cannot make it unchanged
// again: it is reported as unconfirmed, never as "unchanged".
TEST_F(HeaderFileTest, FailuresAfterTheChangeAreReportedAsUnconfirmed) {
    struct Case {
        const char* label;
        const char* name;  // SPACED is changed in place, WIDE through a copy
        ScriptedOps::Op op;
        int call;
        int status;
        std::string reason;  // after "<path>: "
        bool changed;
    };
    const std::string kept = "; the old file is unchanged";
    const Case cases[] = {
        {"in place, data sync", "SPACED", ScriptedOps::kSyncData, 1, kExitUnconfirmed,
         "changed, but could not be confirmed on disk: Input/output error", true},
        {"in place, close", "SPACED", ScriptedOps::kClose, 1, kExitUnconfirmed,
         "changed, but could not be confirmed on disk: Input/output error", true},
        {"in place, write", "SPACED", ScriptedOps::kWrite, 1, kExitFileError,
         "write error: Input/output error", false},
        {"rewrite, folder sync", "WIDE", ScriptedOps::kSyncFolder, 1, kExitUnconfirmed,
         "rewritten, but its folder could not be synced: Input/output error", true},
        {"rewrite, copy's sync", "WIDE", ScriptedOps::kSyncAll, 1, kExitFileError,
         "cannot sync the new copy: Input/output error" + kept, false},
        {"rewrite, copy's close", "WIDE", ScriptedOps::kClose, 1, kExitFileError,
         "cannot close the new copy: Input/output error" + kept, false},
        {"rewrite, header's close", "WIDE", ScriptedOps::kClose, 2, kExitFileError,
         "close error: Input/output error" + kept, false},
        {"rewrite, copy's write", "WIDE", ScriptedOps::kWrite, 2, kExitFileError,
         "cannot write the new copy: Input/output error" + kept, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(header_, Fixture());
        ScriptedOps ops;
        ops.FailAt(c.op, c.call, EIO);
        const Outcome run = Run(header_, c.name, ops);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.reason, header_.string() + ": " + c.reason);
        const std::string want = !c.changed ? Fixture()
                                 : std::string(c.name) == "WIDE"
                                     ? Changed(Fixture(), "WIDE\t9", "WIDE\t10")
                                     : Changed(Fixture(), "SPACED 7", "SPACED\t8");
        EXPECT_EQ(ReadFile(header_), want);
        EXPECT_EQ(Entries(ours_), std::vector<std::string>{"limits.h"});
    }
}

// A write in place that stops part way puts the old bytes back; only when
// that fails too is the header reported as changed in part.
TEST_F(HeaderFileTest, WriteInPlaceStoppedPartWay) {
    struct Case {
        const char* label;
        int failingWrites;  // after the part that went out; the put-back is next
        bool putBackSyncFails;
        int status;
        std::string header;
        std::string reason;
    };
    const std::string partly =
        "write error: File too large; the old bytes could not be put back, so the file may "
        "hold part of the new ones";
    const Case cases[] = {
        {"old bytes put back", 1, false, kExitFileError, Fixture(), "write error: File too large"},
        {"put-back fails too", 2, false, kExitPartlyWritten,
         Changed(Fixture(), "SPACED 7", "SPACED\t7"), partly},
        // The old bytes are back in the file, but not known to be on disk: a
        // crash now could leave half a number, so "unchanged, run again" would
        // be a promise the run cannot keep.
        {"put-back not synced", 1, true, kExitPartlyWritten, Fixture(), partly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(header_, Fixture());
        ScriptedOps ops;
        if (c.putBackSyncFails) ops.FailAt(ScriptedOps::kSyncData, 1, EIO);
        // "#define SPACED\t8" over "#define SPACED 7": the first 14 bytes are the
        // same, so stop after 15, the tab.
        ops.StopWriteAt(15, c.failingWrites);
        const Outcome run = Run(header_, "SPACED", ops);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.reason, header_.string() + ": " + c.reason);
        EXPECT_EQ(ReadFile(header_), c.header);
    }
}

// While the copy is written it has no name, so a run killed then leaves
// nothing behind; where the file system has no unnamed files, a named one
// does the same work.
TEST_F(HeaderFileTest, CopyIsUnnamedUntilTheRename) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        WriteFile(header_, Fixture());
        ScriptedOps ops;
        ops.unnamedCopy = unnamed;
        std::vector<std::string> during;
        ops.beforeCopySync = [&] { during = Entries(ours_); };
        const Outcome run = Run(header_, "WIDE", ops);
        EXPECT_EQ(run.status, kExitChanged) << run.reason;
        if (unnamed) {
            EXPECT_EQ(during, std::vector<std::string>{"limits.h"});
        } else {
            ASSERT_EQ(during.size(), 2u);
            EXPECT_EQ(during[1].rfind("limits.h.save-" + std::to_string(getpid()) + "-", 0), 0u)
                << during[1];
        }
        EXPECT_EQ(ReadFile(header_), Changed(Fixture(), "WIDE\t9", "WIDE\t10"));
        EXPECT_EQ(Entries(ours_), std::vector<std::string>{"limits.h"});
    }
}

TEST_F(HeaderFileTest, RewriteRemovesOnlyOurOwnStaleTemporaryFiles) {
    const std::string dead = std::to_string(EndedPid());
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> kept = {
        "limits.h.save-" + alive + "-abcdef",  // its process still runs
        "other.h.save-" + dead + "-abcdef",    // another header's
        ".limits.h.save-" + dead + "-abcdef",  // not our name
        "limits.h.save-" + dead + "-abcdef~",  // not our name either
        "limits.h.save-" + dead + "-abc",        "limits.h.save-x" + dead + "-abcdef",
        ".limits.h.defshift-" + dead + "-0.tmp",  // not a name the layer makes
    };
    const std::vector<std::string> removed = {
        "limits.h.save-" + dead + "-abcdef",
        "limits.h.save-" + dead + "-Z09xyz",
    };
    for (const auto& name : kept)
        WriteFile(ours_ / name, "x");
    for (const auto& name : removed)
        WriteFile(ours_ / name, "x");
    fs::create_directory(ours_ / ("limits.h.save-" + dead + "-folder"));

    ScriptedOps ops;
    ASSERT_EQ(Run(header_, "WIDE", ops).status, kExitChanged);
    std::vector<std::string> want = kept;
    want.push_back("limits.h");
    want.push_back("limits.h.save-" + dead + "-folder");  // a folder stays
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(ours_), want);
}

// A definition near the top of a long header is found after reading little
// more than the bytes before it: the search does not read ahead in large
// blocks before it knows it needs them.
TEST_F(HeaderFileTest, SearchNearTheTopReadsLittleMore) {
    std::string header = Fixture();
    while (header.size() < (1u << 20))
        header += "/* filler line */\r\n";
    WriteFile(header_, header);

    // Counts what passes through.
    class Counting final : public ByteSource {
    public:
        explicit Counting(ByteSource& inner) : inner_(inner) {}
        FileStatus Read(char* buffer, std::size_t capacity, std::size_t& got) override {
            FileStatus status = inner_.Read(buffer, capacity, got);
            total += got;
            return status;
        }
        std::size_t total = 0;

    private:
        ByteSource& inner_;
    };
    const struct {
        const char* name;
        std::size_t atMost;
    } cases[] = {{"FIRST", 4096}, {"LAST", 4096}, {"NEG", 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditedFile file;
        const FileStatus opened = file.Open(header_.string());
        ASSERT_TRUE(opened) << opened.message;
        HeaderReader reader(file);
        Counting counting(reader);
        EXPECT_EQ(FindConstant(counting, c.name).result, FindResult::kFound);
        EXPECT_LE(counting.total, c.atMost);
    }
}

}  // namespace
}  // namespace defshift
