// How the stand-in library opens its log: never through another user's link
// or into another user's file in a shared sticky folder, never anything but a
// regular file, new logs for their owner only; and a file size limit makes
// the write fail instead of ending the program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "InstallerFixture.h"

namespace {

namespace fs = std::filesystem;

class LogFileTest : public InstallerFixture {
protected:
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // "INSTAIDE: <log>: <reason>\n"
    static std::string Refusal(const fs::path& log, const std::string& reason) {
        return "INSTAIDE: " + log.string() + ": " + reason + "\n";
    }
};

// Some other user, for files and links that are not the caller's.
constexpr uid_t kOther = 4242;

TEST_F(LogFileTest, NewLogIsForItsOwnerOnly) {
    const mode_t oldMask = umask(0);  // the child inherits it: nothing masked
    const ChildResult run = RunInstaller({"a", "b"});
    umask(oldMask);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::status(LogPath()).permissions(), fs::perms(0600));
}

TEST_F(LogFileTest, OnlyARegularFileIsWritten) {
    const fs::path fifo = Scratch() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = MakeFolder("folder");
    const fs::path fifoLink = Scratch() / "fifo-link";
    fs::create_symlink(fifo, fifoLink);
    for (const fs::path& log : {fifo, folder, fifoLink}) {
        SCOPED_TRACE(log.string());
        // A FIFO with no reader would hold an ordinary open forever.
        const ChildResult run = RunInstaller({"a", "b"}, {{"INSTAIDE_LOG", log.string()}});
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.err, Refusal(log, "not a regular file"));
    }
}

// In a sticky folder that everyone may write, only entries of the caller or
// of the folder's owner are used; elsewhere the owner does not matter.
TEST_F(LogFileTest, SharedStickyFolderRefusesOtherUsersLinksAndFiles) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
    const std::string kEarlier = "earlier\n";
    const std::string kLinkRefused =
        "a symbolic link of another user in a shared folder; not followed";
    const std::string kFileRefused = "a file of another user in a shared folder; not written";
    struct Case {
        const char* label;
        mode_t folderMode;
        uid_t folderOwner;
        bool link;           // the log is a link to a root-only file elsewhere
        uid_t entryOwner;    // of the link, or of the file itself
        std::string reason;  // empty: written
    };
    const Case cases[] = {
        {"other user's link in /tmp-like folder", 01777, 0, true, kOther, kLinkRefused},
        {"own link", 01777, 0, true, 0, ""},
        {"link of the folder's owner", 01777, kOther, true, kOther, ""},
        {"other user's link, folder not sticky", 0777, 0, true, kOther, ""},
        {"other user's link, sticky folder not writable by all", 01775, 0, true, kOther, ""},
        {"other user's file in /tmp-like folder", 01777, 0, false, kOther, kFileRefused},
        {"file of the folder's owner", 01777, kOther, false, kOther, ""},
        {"other user's file, folder not sticky", 0777, 0, false, kOther, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path shared = MakeFolder("shared" + std::to_string(++n));
        const fs::path target = MakeFolder("private" + std::to_string(n)) / "root-only";
        Write(target, kEarlier);
        fs::permissions(target, fs::perms(0600));
        const fs::path log = shared / "calls.log";
        if (c.link) {
            fs::create_symlink(target, log);
        } else {
            Write(log, kEarlier);
        }
        ASSERT_EQ(lchown(log.c_str(), c.entryOwner, c.entryOwner), 0);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);

        const ChildResult run = RunInstaller({"a", "b"}, {{"INSTAIDE_LOG", log.string()}});
        ASSERT_TRUE(run.exited) << run.err;
        const fs::path written = c.link ? target : log;
        if (c.reason.empty()) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(ReadWholeFile(written), kEarlier + "a\tb\n");
        } else {
            EXPECT_EQ(run.status, 255);
            EXPECT_EQ(run.err, Refusal(log, c.reason));
            EXPECT_EQ(ReadWholeFile(written), kEarlier);
        }
    }
}

// Under a file size limit smaller than the log the append fails with EFBIG:
// the program reports it and ends normally, with the stand-in's -1.
TEST_F(LogFileTest, FileSizeLimitFailsTheWriteNotTheProgram) {
    const std::string earlier(2000, 'x');
    Write(LogPath(), earlier);
    const ChildResult run =
        RunProgram("/bin/sh", {"sh", "-c", R"(ulimit -f 1 && exec "$0" a b)", kInstaller.string()});
    ASSERT_TRUE(run.exited) << "ended by a signal";
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, Refusal(LogPath(), "File too large"));
    EXPECT_EQ(ReadWholeFile(LogPath()), earlier);
}

// A line that meets the limit part way is taken back, so the next call's
// line starts a line of its own, whatever room the limit left.
TEST_F(LogFileTest, ALineCutByTheLimitIsTakenBack) {
    // ulimit -f counts blocks of 512 bytes: the log may grow to 512.
    for (const std::size_t earlierSize : {std::size_t{480}, std::size_t{511}, std::size_t{512}}) {
        SCOPED_TRACE(earlierSize);
        const std::string earlier = std::string(earlierSize - 1, 'x') + "\n";
        Write(LogPath(), earlier);
        const ChildResult cut =
            RunProgram("/bin/sh", {"sh", "-c", R"(ulimit -f 1 && exec "$0" "$1" b)",
                                   kInstaller.string(), std::string(40, 'a')});
        ASSERT_TRUE(cut.exited) << "ended by a signal";
        EXPECT_EQ(cut.status, 255);
        EXPECT_EQ(cut.err, Refusal(LogPath(), "File too large"));
        EXPECT_EQ(ReadWholeFile(LogPath()), earlier);

        const ChildResult next = RunInstaller({"c", "d"});
        ASSERT_TRUE(next.exited) << next.err;
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(ReadWholeFile(LogPath()), earlier + "c\td\n");
    }
}

}  // namespace
