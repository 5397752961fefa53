// The walk's rule at each hop, the one way to open a regular file, and the
// identity of two names: the shared-folder rule's table on what was found,
// a FIFO refused without waiting, two names of one file told apart from two
// files, and Windows device names in every spelling.
#include "PathNames.h"
#include "RegularFile.h"
#include "SharedFolder.h"
#include "ThisSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Builds the facts of an entry that exists: it counts as regular only when it is neither a link
// nor a folder, and links, its number of names, defaults to 1. For example, Entry(false, false,
// 1000, 2) is a regular file of user 1000 with two names.
FileFacts Entry(bool link, bool folder, std::uint64_t owner, std::uint64_t names = 1) {
    FileFacts facts;
    facts.exists = true;
    facts.link = link;
    facts.folder = folder;
    facts.regular = !link && !folder;
    facts.owner = owner;
    facts.links = names;
    return facts;
}

// Each case is judged twice. In the sticky shared folder (01777) its expected refused value must
// hold. In the folder that everyone may write but that lacks the sticky bit, no case may be
// refused.
TEST(SharedFolderRule, JudgesWhatWasFoundAtEveryHop) {
    // kUs is the caller's id given to the judge. kFolderOwner equals the shared folder's owner,
    // which is why a link owned by 0 is accepted there while a stranger's link is refused even for
    // reading.
    constexpr std::uint64_t kUs = 1000, kFolderOwner = 0, kStranger = 2000;
    FileFacts shared = Entry(false, true, kFolderOwner);
    shared.permissions = 01777;
    FileFacts plain = shared;
    plain.permissions = 0777;  // everyone may write, but not sticky: not ours to judge
    const struct {
        const char* what;
        FileFacts entry;
        WriteWay way;
        bool refused;
    } cases[] = {
        {"stranger's link, read", Entry(true, false, kStranger), WriteWay::kReading, true},
        {"stranger's link, replaced", Entry(true, false, kStranger), WriteWay::kReplace, true},
        {"our link", Entry(true, false, kUs), WriteWay::kInPlace, false},
        {"folder owner's link", Entry(true, false, kFolderOwner), WriteWay::kReplace, false},
        {"stranger's folder, written into", Entry(false, true, kStranger), WriteWay::kReplace,
         true},
        {"stranger's folder, read from", Entry(false, true, kStranger), WriteWay::kReading, false},
        {"stranger's file, replaced", Entry(false, false, kStranger), WriteWay::kReplace, true},
        {"stranger's file, read", Entry(false, false, kStranger), WriteWay::kReading, false},
        {"our file with two names, in place", Entry(false, false, kUs, 2), WriteWay::kInPlace,
         true},
        {"our file with two names, replaced", Entry(false, false, kUs, 2), WriteWay::kReplace,
         false},
        {"our file", Entry(false, false, kUs), WriteWay::kInPlace, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeSharedFolderEntry(shared, c.entry, c.way, kUs, "p").refused(), c.refused)
            << c.what;
        EXPECT_FALSE(JudgeSharedFolderEntry(plain, c.entry, c.way, kUs, "p").refused())
            << c.what << ", in a folder that is not sticky";
    }
}

// The expected answer is true only on Windows, so on other systems every name here must be
// reported as no device. A trailing extension, or a space before it, still names the device. COM0,
// COM10, NULL, CONSOLE and the empty name do not.
TEST(DeviceNames, EverySpellingWindowsTakesForADevice) {
    const struct {
        const char* name;
        bool device;
    } cases[] = {
        {"NUL", true},      {"nul", true},        {"CON", true},      {"prn", true},
        {"AUX.txt", true},  {"com1", true},       {"COM9.log", true}, {"LPT1", true},
        {"nul .txt", true}, {"COM0", false},      {"COM10", false},   {"NULL", false},
        {"CONSOLE", false}, {"memos.dat", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDeviceName(c.name), c.device && kThisSystemIsWindows) << c.name;
    }
}

class RegularFileTest : public ::testing::Test {
protected:
    // Each test gets its own folder, named after the test and emptied first, so files left by an
    // earlier run cannot change the result. Both files hold the same byte "a", so telling them
    // apart cannot rest on their content.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quillet-walk-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "a.dat") << "a";
        std::ofstream(folder_ / "b.dat") << "a";
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string PathOf(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(RegularFileTest, TwoNamesOfOneFileAreOneFileTwoFilesAreTwo) {
    EXPECT_TRUE(NamesSameFile(PathOf("a.dat"), PathOf("a.dat")));
    EXPECT_FALSE(NamesSameFile(PathOf("a.dat"), PathOf("b.dat")));
    // A name that does not exist is reported as not the same file, and the test expects no failure
    // from it.
    EXPECT_FALSE(NamesSameFile(PathOf("a.dat"), PathOf("none.dat")));
    std::error_code error;
    // A hard link or a symlink may fail to be made on some systems or with some permissions. Their
    // checks run only when the link exists, so the test still passes without them.
    fs::create_hard_link(folder_ / "a.dat", folder_ / "hard.dat", error);
    if (!error) {
        EXPECT_TRUE(NamesSameFile(PathOf("a.dat"), PathOf("hard.dat")));
    }
    fs::create_symlink(folder_ / "a.dat", folder_ / "link.dat", error);
    if (!error) {
        EXPECT_TRUE(NamesSameFile(PathOf("link.dat"), PathOf("a.dat")));
    }
}

// The result converts to true for a usable regular file. A missing one is told apart through
// missing(), while a folder gets a message that names its path.
TEST_F(RegularFileTest, OnlyARegularFileIsReadable) {
    EXPECT_TRUE(CheckReadableFile(PathOf("a.dat")));
    EXPECT_TRUE(CheckReadableFile(PathOf("none.dat")).missing());
    EXPECT_EQ(CheckReadableFile(folder_.string()).message,
              folder_.string() + ": not a regular file; not used");
#ifndef _WIN32
    // A FIFO with nobody at the other end: refused at once, never waited on.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    // mkfifo made this FIFO with no writer, so opening it for reading could block. The check must
    // refuse it from what it finds rather than wait.
    EXPECT_EQ(CheckReadableFile(PathOf("fifo")).message,
              PathOf("fifo") + ": not a regular file; not used");
#endif
}

}  // namespace
