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

// The rule holds at every hop of the path, not only for its last name: a
// chain of links is judged link by link, a folder link in the middle is
// judged like any link, and a file with a second name in a shared folder is
// not written (the second name could be a stranger's hard link to a file of
// ours elsewhere).
TEST_F(LogFileTest, EveryHopOfThePathKeepsTheSharedFolderRule) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make links of another user";
    const std::string kEarlier = "earlier\n";
    const std::string kLinkRefused =
        "a symbolic link of another user in a shared folder; not followed";
    // home: the caller's own folder; st: a /tmp-like folder; vic: root only.
    const fs::path home = MakeFolder("home");
    const fs::path st = MakeFolder("st");
    ASSERT_EQ(chmod(st.c_str(), 01777), 0);
    const fs::path vic = MakeFolder("vic");
    ASSERT_EQ(chmod(vic.c_str(), 0700), 0);
    const fs::path victim = vic / "t.txt";
    Write(victim, kEarlier);
    const auto plant = [](const fs::path& target, const fs::path& link, uid_t owner) {
        fs::create_symlink(target, link);
        ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
    };
    // ~/i.log -> st/i.log -> vic/t.txt: the first link is the caller's, the
    // second a stranger's.
    plant(st / "i.log", home / "i.log", 0);
    plant(victim, st / "i.log", kOther);
    // st/memos -> vic, a stranger's folder link in the middle.
    plant(vic, st / "memos", kOther);
    // st/own -> vic: the caller's own folder link is followed.
    plant(vic, st / "own", 0);
    struct Case {
        const char* label;
        fs::path log;
        std::string reason;  // empty: written
        fs::path written;    // where the line goes when written
    };
    const Case cases[] = {
        {"chain with a stranger's second link", home / "i.log", kLinkRefused, {}},
        {"stranger's folder link in the middle", st / "memos" / "calls.log", kLinkRefused, {}},
        {"own folder link in the middle", st / "own" / "own.log", "", vic / "own.log"},
        {"own links all the way", home / "own-chain.log", "", vic / "t.txt"},
    };
    plant(st / "own" / "t.txt", home / "own-chain.log", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ChildResult run = RunInstaller({"a", "b"}, {{"INSTAIDE_LOG", c.log.string()}});
        ASSERT_TRUE(run.exited) << run.err;
        if (c.reason.empty()) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_NE(ReadWholeFile(c.written).value_or("").find("a\tb\n"), std::string::npos);
        } else {
            EXPECT_EQ(run.status, 255);
            EXPECT_EQ(run.err, Refusal(c.log, c.reason));
        }
    }
    EXPECT_EQ(ReadWholeFile(victim), kEarlier + "a\tb\n");  // only the own chain wrote
    EXPECT_FALSE(fs::exists(vic / "calls.log"));
}

// A log with a second name in a shared folder is refused, whoever owns it;
// outside a shared folder a hard link is the caller's own business.
TEST_F(LogFileTest, FileWithTwoNamesInASharedFolderIsRefused) {
    const std::string kEarlier = "earlier\n";
    const fs::path elsewhere = MakeFolder("private") / "data.txt";
    Write(elsewhere, kEarlier);
    const fs::path st = MakeFolder("st");
    ASSERT_EQ(chmod(st.c_str(), 01777), 0);
    const fs::path plain = MakeFolder("plain");
    fs::create_hard_link(elsewhere, st / "h.log");
    fs::create_hard_link(elsewhere, plain / "h.log");

    const ChildResult refused =
        RunInstaller({"a", "b"}, {{"INSTAIDE_LOG", (st / "h.log").string()}});
    ASSERT_TRUE(refused.exited) << refused.err;
    EXPECT_EQ(refused.status, 255);
    EXPECT_EQ(refused.err,
              Refusal(st / "h.log",
                      "a file with other names (hard links) in a shared folder; not written"));
    EXPECT_EQ(ReadWholeFile(elsewhere), kEarlier);

    const ChildResult written =
        RunInstaller({"a", "b"}, {{"INSTAIDE_LOG", (plain / "h.log").string()}});
    ASSERT_TRUE(written.exited) << written.err;
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(ReadWholeFile(elsewhere), kEarlier + "a\tb\n");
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
