// The stand-in's log writer raced through its seam: before each of its
// system calls in turn, a stranger changes the path in a shared sticky
// folder. Whatever step is hit, the victim (a root-only file elsewhere) is
// untouched, no stranger's file holds the line, nothing hangs, and the
// writer's answer tells the truth: "" only when the line is in a file of
// ours.
//
// The rows are a table of attacks (plant, setup) run by one loop, in the
// form the file layer's race table uses, so they can move into it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ChildProcess.h"
#include "InstaideLog.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kStranger = 4242;
const std::string kLine = "setup.prc\tC:\\Palm\n";
const std::string kSecret = "secret\n";

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The folders of one row: st is shared (01777, root's, as /tmp), vic is
// root's own (0700) and holds the victim, sub a stranger's folder in st.
struct Scene {
    fs::path root;
    fs::path st, vic, victim, sub;
    int oldLog = -1;  // the log as it was before the run, read after it

    explicit Scene(const fs::path& folder) : root(folder) {
        st = root / "st";
        vic = root / "vic";
        victim = vic / "t.txt";
        sub = st / "sub";
        fs::create_directory(root);
        fs::create_directory(st);
        fs::create_directory(vic);
        chmod(st.c_str(), 01777);
        chmod(vic.c_str(), 0700);
        Write(victim, kSecret);
        chmod(victim.c_str(), 0600);
    }
    ~Scene() {
        if (oldLog >= 0) close(oldLog);
    }
};

// A planting step that may fail (the name is taken by then, say): the row
// then judges what the writer did with the world as it is.
void Tried(int /*result*/) {}

void PlantLink(const fs::path& target, const fs::path& link) {
    if (symlink(target.c_str(), link.c_str()) == 0)
        Tried(lchown(link.c_str(), kStranger, kStranger));
}

struct Attack {
    const char* label;
    bool deep;  // the log is st/sub/calls.log, not st/calls.log
    std::function<void(Scene&)> setup;
    std::function<void(Scene&, const fs::path& log)> plant;
};

// Where the stranger can act: on names that do not exist yet, on names of
// their own, and on a folder of their own (the sticky bit keeps root's names
// in st out of their reach).
const Attack kAttacks[] = {
    {"the log becomes a stranger's link to the victim", false, [](Scene&) {},
     [](Scene& s, const fs::path& log) { PlantLink(s.victim, log); }},
    {"a folder in the middle becomes a stranger's link", true,
     [](Scene& s) {
         fs::create_directory(s.sub);
         Tried(chown(s.sub.c_str(), kStranger, kStranger));
     },
     [](Scene& s, const fs::path&) {
         fs::rename(s.sub, s.st / "sub.old");
         PlantLink(s.vic, s.sub);
     }},
    {"a stranger's 4777 file is planted", false, [](Scene&) {},
     [](Scene&, const fs::path& log) {
         const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
         if (fd < 0) return;
         Tried(fchown(fd, kStranger, kStranger));
         fchmod(fd, 04777);
         close(fd);
     }},
    {"a stranger's FIFO is planted", false, [](Scene&) {},
     [](Scene&, const fs::path& log) {
         if (mkfifo(log.c_str(), 0666) == 0) Tried(lchown(log.c_str(), kStranger, kStranger));
     }},
    {"a new file of ours is renamed over the log", false,
     [](Scene& s) {
         Write(s.st / "calls.log", "earlier\n");
         s.oldLog = open((s.st / "calls.log").c_str(), O_RDONLY);
     },
     [](Scene& s, const fs::path& log) {
         Write(s.st / "new.log", "replaced\n");
         fs::rename(s.st / "new.log", log);
     }},
};

// Calls plant once, before the system call numbered at.
struct Trigger {
    int at;
    std::function<void()> plant;
    int steps = 0;
    bool fired = false;
    static void Before(void* context, int step, const char*) {
        auto* self = static_cast<Trigger*>(context);
        self->steps = step + 1;
        if (step == self->at && !self->fired) {
            self->fired = true;
            self->plant();
        }
    }
};

bool Holds(const std::optional<std::string>& bytes) {
    return bytes.has_value() && bytes->find(kLine) != std::string::npos;
}

// Whether the regular file at path, owned by root, holds the line.
bool OursHolds(const fs::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0 &&
           Holds(ReadWholeFile(path));
}

class LogRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files and links of another user";
        std::string pattern = (fs::temp_directory_path() / "instaide-race-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
    }
    fs::path scratch_;
};

TEST_F(LogRaceTest, AStrangerActingBeforeAnyStepGetsNothing) {
    int row = 0;
    for (const Attack& attack : kAttacks) {
        // As many steps as a run takes, plus one past the end (no attack).
        for (int at = 0;; ++at) {
            SCOPED_TRACE(std::string(attack.label) + ", before step " + std::to_string(at));
            Scene scene(scratch_ / std::to_string(++row));
            attack.setup(scene);
            const fs::path log = (attack.deep ? scene.sub : scene.st) / "calls.log";
            Trigger trigger{at, [&] { attack.plant(scene, log); }};
            const instaide::LogSeam seam{&Trigger::Before, &trigger};
            const std::string why = instaide::AppendToLog(log.string(), kLine, seam);

            EXPECT_EQ(ReadWholeFile(scene.victim), kSecret);
            EXPECT_FALSE(fs::exists(scene.vic / "calls.log"));
            struct stat st {};
            if (lstat(log.c_str(), &st) == 0 && st.st_uid == kStranger) {
                EXPECT_FALSE(S_ISREG(st.st_mode) && Holds(ReadWholeFile(log)));
            }
            if (why.empty()) {
                // Written: into the log, the folder the stranger moved away,
                // or the log as it was before a rename over it.
                std::string before;
                if (scene.oldLog >= 0) {
                    char buffer[256];
                    const ssize_t n = pread(scene.oldLog, buffer, sizeof buffer, 0);
                    if (n > 0) before.assign(buffer, static_cast<std::size_t>(n));
                }
                EXPECT_TRUE(OursHolds(log) || OursHolds(scene.st / "sub.old" / "calls.log") ||
                            Holds(before));
            } else if (!trigger.fired) {
                ADD_FAILURE() << "refused with no attack: " << why;
            }
            if (!trigger.fired) break;  // the last step has been raced
        }
    }
}

}  // namespace
