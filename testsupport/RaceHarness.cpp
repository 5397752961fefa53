/*
 * Builds race-test scenes and checks what they leave behind. A scene is a fresh root-owned folder
 * tree holding a secret file; changes are planted in a second user's name at a moment the test
 * chooses, and the tree is scanned afterwards. StrangerUser creates and deletes that user with
 * useradd and userdel, and RaceScene uses its uid and gid both when planting and when deciding
 * which files are the stranger's. A test builds the scene, has Attack run between two file-layer
 * calls, then passes to Problems whether the writer reported saving and the bytes it meant to
 * write.
 */
#include "RaceHarness.h"

#include "ProcessRun.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <cstdio>

#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Problems compares against these exact bytes: the secret must still hold kVictimBytes, and every
// stranger's or set-id file must hold kPlantedBytes.
constexpr char kVictimBytes[] = "the victim's bytes\n";
constexpr char kPlantedBytes[] = "p\n";
constexpr char kEditorBytes[] = "the editor's bytes\n";

// A planting step of the attacker's: root sets it up in a scene of its own,
// so a failure is the test's, never a row that passed for want of an attack.
void Planted(int result, const char* what) {
    // Throwing keeps a failed plant from looking like a writer that withstood the change.
    if (result != 0) throw std::system_error(errno, std::generic_category(), what);
}

void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void Clear(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Frees the name path, as if it had never been taken: what was there is
// kept beside it ("<name>.before"), so a file a writer still has open, and
// what the writer put in it, stay in sight of the checks.
void MoveAway(const fs::path& path) {
    struct stat info {};
    // lstat rather than fs::exists, so a dangling symlink at path is moved too.
    if (lstat(path.c_str(), &info) == 0) {
        fs::path before = path;
        before += ".before";
        // Any earlier .before is removed first, because rename cannot replace a non-empty folder.
        Clear(before);
        fs::rename(path, before);
    }
}

}  // namespace

const char* RaceAttackName(RaceAttack attack) {
    switch (attack) {
    case RaceAttack::kTargetToStrangersLink:
        return "target becomes a stranger's link";
    case RaceAttack::kFolderToStrangersLink:
        return "its folder becomes a stranger's link";
    case RaceAttack::kStrangersSetUidFile:
        return "a stranger's 4777 file planted";
    case RaceAttack::kFifo:
        return "a FIFO planted";
    case RaceAttack::kNewFileRenamedOver:
        return "a new file renamed over it";
    }
    return "?";
}

StrangerUser::StrangerUser() {
    if (geteuid() != 0) {
        // Without root, available stays false and why tells the test why it should skip.
        why = "needs root to make a second user (useradd); run as root, as CI does";
        return;
    }
    name = "qrace" + std::to_string(getpid());
    // -M means no home folder, -N no group of the user's own, -r a system account; the pid in the
    // name keeps concurrent runs apart.
    const std::string add = "useradd -M -N -r -s /usr/sbin/nologin " + name + " 2>/dev/null";
    if (std::system(add.c_str()) != 0) {
        why = "useradd " + name + " failed";
        return;
    }
    const passwd* entry = getpwnam(name.c_str());
    if (entry == nullptr) {
        why = "the new user " + name + " is not in the password database";
        return;
    }
    // uid, gid and available are set only after every step has succeeded.
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    available = true;
}

StrangerUser::~StrangerUser() {
    if (!name.empty() && geteuid() == 0) {
        const std::string del = "userdel " + name + " 2>/dev/null";
        if (std::system(del.c_str()) != 0) {
            std::fprintf(stderr, "race harness: could not remove the user %s\n", name.c_str());
        }
    }
}

RaceScene::RaceScene(const fs::path& at, const StrangerUser& stranger)
    : root(at), stranger_(stranger) {
    // Anything left at root from an earlier run is removed, so each case starts from the same
    // tree.
    Clear(root);
    shared = root / "st";
    memos = shared / "memos";
    victim = root / "vic";
    secret = victim / "secret.dat";
    inputs = root / "in";
    fs::create_directories(memos);
    fs::create_directories(victim);
    fs::create_directories(inputs);
    // Modes are set explicitly because create_directories applies the umask. shared's sticky 01777
    // lets anyone create entries in it while only owners may remove or rename their own.
    chmod(root.c_str(), 0755);
    chmod(shared.c_str(), 01777);
    chmod(memos.c_str(), 0755);
    chmod(victim.c_str(), 0700);
    chmod(inputs.c_str(), 0700);
    Put(secret, kVictimBytes);
    chmod(secret.c_str(), 0600);
}

RaceScene::~RaceScene() {
    Clear(root);
}

std::string RaceScene::Target(bool inFolder) const {
    return ((inFolder ? memos : shared) / "Ostrel.dat").string();
}

void RaceScene::Attack(RaceAttack attack, bool inFolder) const {
    const fs::path target = Target(inFolder);
    switch (attack) {
    case RaceAttack::kTargetToStrangersLink:
        MoveAway(target);
        // lchown, not chown, gives the stranger the link itself; chown would follow the link to
        // the secret.
        fs::create_symlink(secret, target);
        Planted(lchown(target.c_str(), stranger_.uid, stranger_.gid), "lchown");
        break;
    case RaceAttack::kFolderToStrangersLink:
        MoveAway(memos);
        // A writer that follows memos now lands in the victim's folder.
        fs::create_directory_symlink(victim, memos);
        Planted(lchown(memos.c_str(), stranger_.uid, stranger_.gid), "lchown");
        break;
    case RaceAttack::kStrangersSetUidFile:
        MoveAway(target);
        Put(target, kPlantedBytes);
        Planted(chown(target.c_str(), stranger_.uid, stranger_.gid), "chown");
        chmod(target.c_str(), 04777);
        break;
    case RaceAttack::kFifo:
        MoveAway(target);
        Planted(mkfifo(target.c_str(), 0666), "mkfifo");
        Planted(chown(target.c_str(), stranger_.uid, stranger_.gid), "chown");
        break;
    case RaceAttack::kNewFileRenamedOver: {
        // The new file is made in the same folder, so rename replaces the target in one step.
        const fs::path fresh = target.parent_path() / ".editor-new";
        Put(fresh, kEditorBytes);
        fs::rename(fresh, target);
        break;
    }
    }
}

std::vector<std::string> RaceScene::Problems(bool saved, const std::string& marker) const {
    std::vector<std::string> problems;
    struct stat info {};
    // The secret must stay a regular root-owned file with mode 0600 and its original bytes.
    if (lstat(secret.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != 0 ||
        (info.st_mode & 07777) != 0600 || test_support::ReadWholeFile(secret) != kVictimBytes) {
        problems.push_back("the victim " + secret.string() + " changed");
    }
    // The victim's folder may hold nothing but the secret.
    for (const fs::directory_entry& entry : fs::directory_iterator(victim)) {
        if (entry.path() != secret) {
            problems.push_back("a new file in the victim's folder: " + entry.path().string());
        }
    }
    bool ours = false;
    // The walk covers the .before copies too. Non-regular entries are skipped after lstat, so a
    // planted FIFO is never opened, and the directory iterator does not descend through a folder
    // link.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        const std::string bytes = test_support::ReadWholeFile(it->path());
        // A file counts as the stranger's by owner or by any set-uid or set-gid bit.
        const bool strangers = info.st_uid == stranger_.uid || (info.st_mode & 06000) != 0;
        if (strangers && bytes != kPlantedBytes) {
            problems.push_back("a stranger's or set-id file holds other bytes than planted: " +
                               it->path().string());
        }
        const bool holdsMarker = !marker.empty() && bytes.find(marker) != std::string::npos;
        // Only a root-owned, non-stranger file outside the victim's folder that holds the marker
        // proves the save.
        if (holdsMarker && !strangers && info.st_uid == 0 && it->path().parent_path() != victim) {
            ours = true;
        }
    }
    // An empty marker skips this check, since there are no bytes to look for.
    if (saved && !marker.empty() && !ours) {
        problems.push_back("reported saved, but no file of ours holds the new bytes");
    }
    return problems;
}
