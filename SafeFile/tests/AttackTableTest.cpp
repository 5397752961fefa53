// One table of attacks by a second user on a shared machine, run against
// every writer: the store's save (WriteMemoFile), memotool create, memotool
// generate (the database and both logs), Defshift in place and Defshift with
// a rewrite. The second user plants links and files in a sticky folder that
// everyone may write to, as in /tmp; the writer must refuse them and write
// nothing anywhere, while a link of the user's own keeps working and a save
// by root leaves a user's file the user's.
//
// Needs root (to make the second user and give it files); CI runs as root.
// Elsewhere every case skips and says why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "EditedFile.h"
#include "MemoStore.h"
#include "ProcessRun.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStranger = "quillet-mallory";
constexpr const char* kVictimBytes = "#define KEEP\t41\r\nkeep me\r\n";
constexpr const char* kHeaderBytes = "#define LIMIT\t41\r\n";

std::string Slurp(const fs::path& path) {
    // Read through the stream buffer as a whole: istreambuf_iterator draws a
    // null-dereference warning from <streambuf> once inlined.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    return bytes.str();
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct stat Lstat(const fs::path& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

// The second user: made once if missing.
bool StrangerIds(uid_t& uid, gid_t& gid) {
    passwd* user = getpwnam(kStranger);
    if (user == nullptr) {
        const std::string add =
            std::string("useradd -M -s /usr/sbin/nologin ") + kStranger + " >/dev/null 2>&1";
        if (std::system(add.c_str()) != 0) return false;
        user = getpwnam(kStranger);
    }
    if (user == nullptr) return false;
    uid = user->pw_uid;
    gid = user->pw_gid;
    return true;
}

// One writer: writes to target; true when it reports success.
struct Writer {
    const char* name;
    // What the file holds before: a header for Defshift, anything otherwise.
    std::string oldBytes;
    std::function<bool(const fs::path& work, const fs::path& target)> write;
};

bool RunTool(const char* binary, const std::vector<std::string>& args, const fs::path& work) {
    test_support::ProcessRequest request;
    request.args = {binary};
    request.args.insert(request.args.end(), args.begin(), args.end());
    request.workingFolder = work;
    request.outputFolder = work / "out";
    fs::create_directories(request.outputFolder);
    return test_support::RunProcess(request).status == 0;
}

std::vector<Writer> Writers() {
    const auto memo = [](const fs::path&, const fs::path& target) {
        auto table = std::make_unique<MemoTable>();
        int count = 0;
        AppendMemo("attack", ComputeMemoId("attack"), count, *table);
        const bool saved = static_cast<bool>(WriteMemoFile(target.c_str(), count, *table));
        FreeMemoTexts(*table);
        return saved;
    };
    const auto create = [](const fs::path& work, const fs::path& target) {
        Put(work / "listing.txt", "1\t25090\t3\tabc\n");
        return RunTool(MEMOTOOL_BINARY,
                       {"create", (work / "listing.txt").string(), target.string()}, work);
    };
    // generate with the target as the database, then as each log.
    const auto generate = [](int which) {
        return [which](const fs::path& work, const fs::path& target) {
            Put(work / "random.dat", std::string(400, 'x'));
            std::vector<std::string> args = {
                "generate", "-n", "2", "-s", "5", "--source", (work / "random.dat").string()};
            const std::string files[3] = {(work / "db.dat").string(), (work / "memo.txt").string(),
                                          (work / "id.txt").string()};
            const char* flags[3] = {"--out", "--memo-log", "--id-log"};
            for (int i = 0; i < 3; ++i) {
                args.push_back(flags[i]);
                args.push_back(i == which ? target.string() : files[i]);
            }
            return RunTool(MEMOTOOL_BINARY, args, work);
        };
    };
    const auto defshift = [](const char* amount) {
        return [amount](const fs::path& work, const fs::path& target) {
            return RunTool(DEFSHIFT_BINARY, {target.string(), "LIMIT", "3", amount}, work);
        };
    };
    return {
        {"WriteMemoFile", "old", memo},
        {"memotool create", "old", create},
        {"memotool generate database", "old", generate(0)},
        {"memotool generate memo log", "old", generate(1)},
        {"memotool generate id log", "old", generate(2)},
        {"Defshift in place", kHeaderBytes, defshift("42")},
        {"Defshift rewrite", kHeaderBytes, defshift("123456")},
    };
}

class AttackTable : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root, to make a second user and plant its files; "
                            "CI runs as root";
        }
        if (!StrangerIds(uid_, gid_)) {
            GTEST_SKIP() << "could not make the second user " << kStranger << " (useradd)";
        }
        root_ = fs::temp_directory_path() / ("attack-table-" + std::to_string(getpid()));
        fs::remove_all(root_);
        shared_ = root_ / "shared";
        private_ = root_ / "private";
        work_ = root_ / "work";
        for (const fs::path& folder : {shared_, private_, work_})
            fs::create_directories(folder);
        chmod(root_.c_str(), 0755);
        chmod(shared_.c_str(), 01777);
        chmod(private_.c_str(), 0700);
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }

    // A victim file the attacker wants overwritten, in the private folder.
    fs::path Victim() {
        const fs::path victim = private_ / "victim";
        Put(victim, kVictimBytes);
        return victim;
    }
    void PlantLink(const fs::path& link, const fs::path& to) {
        fs::create_symlink(to, link);
        ASSERT_EQ(lchown(link.c_str(), uid_, gid_), 0);
    }
    void Fresh() {
        for (const fs::path& folder : {shared_, private_, work_}) {
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
        }
    }

    uid_t uid_ = 0;
    gid_t gid_ = 0;
    fs::path root_, shared_, private_, work_;
};

TEST_F(AttackTable, AStrangersLinkInASharedFolderIsRefused) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        Fresh();
        const fs::path victim = Victim();
        const fs::path link = shared_ / "o.dat";
        PlantLink(link, victim);
        EXPECT_FALSE(w.write(work_, link));
        EXPECT_EQ(Slurp(victim), kVictimBytes);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    }
}

TEST_F(AttackTable, AStrangersDanglingLinkCreatesNothing) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        Fresh();
        const fs::path chosen = private_ / "chosen";
        const fs::path link = shared_ / "o.dat";
        PlantLink(link, chosen);
        EXPECT_FALSE(w.write(work_, link));
        EXPECT_FALSE(fs::exists(fs::symlink_status(chosen)));
    }
}

TEST_F(AttackTable, AStrangersPlantedFileIsLeftAlone) {
    for (const unsigned mode : {04777u, 0666u}) {
        for (const Writer& w : Writers()) {
            SCOPED_TRACE(std::string(w.name) + " mode " + std::to_string(mode));
            Fresh();
            const fs::path planted = shared_ / "o.dat";
            Put(planted, w.oldBytes);
            ASSERT_EQ(chown(planted.c_str(), uid_, gid_), 0);
            ASSERT_EQ(chmod(planted.c_str(), mode), 0);
            EXPECT_FALSE(w.write(work_, planted));
            const struct stat after = Lstat(planted);
            EXPECT_EQ(Slurp(planted), w.oldBytes);
            EXPECT_EQ(after.st_uid, uid_);
            EXPECT_EQ(after.st_mode & 07777, mode);
        }
    }
}

TEST_F(AttackTable, AHardLinkInASharedFolderNeverReachesItsOtherName) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        Fresh();
        const fs::path victim = private_ / "victim";
        Put(victim, w.oldBytes);
        const fs::path hard = shared_ / "o.dat";
        fs::create_hard_link(victim, hard);
        (void)w.write(work_, hard);  // a replace may go through; the victim may not change
        EXPECT_EQ(Slurp(victim), w.oldBytes);
    }
}

TEST_F(AttackTable, TheUsersOwnLinkIsSavedThroughAndKept) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        Fresh();
        const fs::path file = private_ / "real";
        Put(file, w.oldBytes);
        const fs::path link = private_ / "mine";
        fs::create_symlink(file, link);
        EXPECT_TRUE(w.write(work_, link));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_NE(Slurp(file), w.oldBytes);
    }
}

TEST_F(AttackTable, RootSavingAUsersFileLeavesItTheUsers) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        Fresh();
        const fs::path file = private_ / "theirs";
        Put(file, w.oldBytes);
        ASSERT_EQ(chown(file.c_str(), uid_, gid_), 0);
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
        EXPECT_TRUE(w.write(work_, file));
        const struct stat after = Lstat(file);
        EXPECT_EQ(after.st_uid, uid_);
        EXPECT_EQ(after.st_gid, gid_);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        EXPECT_NE(Slurp(file), w.oldBytes);
    }
}

// Swaps the target for a link to a victim once the new copy is closed, just
// before the identity check and the rename.
class SwapBeforeRename : public ForwardingFileOps {
public:
    SwapBeforeRename(fs::path target, fs::path victim)
        : target_(std::move(target)), victim_(std::move(victim)) {}
    std::error_code Close(FileHandle handle) override {
        const std::error_code error = ForwardingFileOps::Close(handle);
        fs::remove(target_);
        fs::create_symlink(victim_, target_);
        return error;
    }

private:
    fs::path target_, victim_;
};

TEST_F(AttackTable, ALinkSwappedInBeforeTheRenameIsNotReplacedOrFollowed) {
    const fs::path victim = Victim();
    const fs::path target = shared_ / "o.dat";
    Put(target, "old");
    SwapBeforeRename ops(target, victim);
    auto table = std::make_unique<MemoTable>();
    int count = 0;
    AppendMemo("attack", ComputeMemoId("attack"), count, *table);
    const FileStatus saved = WriteMemoFile(target.c_str(), count, *table, ops);
    FreeMemoTexts(*table);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Slurp(victim), kVictimBytes);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
}

// The same for a change through a new copy, as Defshift's rewrite makes it:
// the file opened and read is no longer under its name at the rename.
TEST_F(AttackTable, ALinkSwappedInBeforeARewriteIsNotReplacedOrFollowed) {
    const fs::path victim = Victim();
    const fs::path target = shared_ / "limits.h";
    Put(target, kHeaderBytes);
    SwapBeforeRename ops(target, victim);
    EditedFile file(ops);
    const FileStatus opened = file.Open(target.string());
    ASSERT_TRUE(opened) << opened.message;
    const FileStatus changed = file.ReplaceRange(0, 3, "/* wider */");
    EXPECT_EQ(changed.code, FileCode::kFailed) << changed.message;
    EXPECT_EQ(Slurp(victim), kVictimBytes);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
    for (const auto& entry : fs::directory_iterator(shared_)) {
        EXPECT_EQ(entry.path().filename(), "limits.h") << "left behind";
    }
}

}  // namespace
