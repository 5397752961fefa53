// RaceHarness: the race table's parts, for every folder whose writers go
// through the file layer. A FileOps that runs an attack just before one
// chosen call (so a table can attack between every pair of consecutive
// calls), the attacks a second user on a shared machine could make, a scene
// to make them in, and the checks of what they left. POSIX, test code only;
// run as root, so the scene can plant files in the second user's name.
#pragma once

#include "FileOps.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// The real file system; before call number attackAt (counted from 0 over
// every call) attack runs, once. calls counts the calls made, so a first
// run without an attack tells how many pairs of calls a writer makes.
class RaceFileOps final : public ForwardingFileOps {
public:
    std::function<void()> attack;
    long attackAt = -1;
    long calls = 0;
    std::vector<std::string> made;  // the call of each number, in order

    std::error_code ReadLinkAt(const OpenFolder& folder, const std::string& name,
                               std::string& target) override {
        Before("ReadLinkAt");
        return ForwardingFileOps::ReadLinkAt(folder, name, target);
    }
    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        Before("OpenFolderAt");
        return ForwardingFileOps::OpenFolderAt(path, folder);
    }
    std::error_code OpenChildFolder(const OpenFolder& parent, const std::string& name,
                                    OpenFolder& child) override {
        Before("OpenChildFolder");
        return ForwardingFileOps::OpenChildFolder(parent, name, child);
    }
    std::error_code InspectFolder(const OpenFolder& folder, FileFacts& facts) override {
        Before("InspectFolder");
        return ForwardingFileOps::InspectFolder(folder, facts);
    }
    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        Before("Inspect");
        return ForwardingFileOps::Inspect(folder, name, facts);
    }
    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        Before("ListFolder");
        return ForwardingFileOps::ListFolder(folder, names);
    }
    std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) override {
        Before("CreateUnnamedTemp");
        return ForwardingFileOps::CreateUnnamedTemp(folder, temp);
    }
    std::error_code CopyAttributes(FileHandle from, FileHandle to, bool groupKept) override {
        Before("CopyAttributes");
        return ForwardingFileOps::CopyAttributes(from, to, groupKept);
    }
    std::error_code OpenToLook(const OpenFolder& folder, const std::string& name,
                               FileHandle& handle) override {
        Before("OpenToLook");
        return ForwardingFileOps::OpenToLook(folder, name, handle);
    }
    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        Before("CreateTemp");
        return ForwardingFileOps::CreateTemp(folder, target, temp);
    }
    std::error_code SetPermissions(FileHandle handle, unsigned permissions) override {
        Before("SetPermissions");
        return ForwardingFileOps::SetPermissions(handle, permissions);
    }
    std::error_code SetOwner(FileHandle handle, std::uint64_t owner, std::uint64_t group) override {
        Before("SetOwner");
        return ForwardingFileOps::SetOwner(handle, owner, group);
    }
    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        Before("Write");
        return ForwardingFileOps::Write(handle, ranges, count);
    }
    std::error_code Sync(FileHandle handle) override {
        Before("Sync");
        return ForwardingFileOps::Sync(handle);
    }
    std::error_code NameTemp(const OpenFolder& folder, const std::string& target,
                             TempFile& temp) override {
        Before("NameTemp");
        return ForwardingFileOps::NameTemp(folder, target, temp);
    }
    std::error_code Close(FileHandle handle) override {
        Before("Close");
        return ForwardingFileOps::Close(handle);
    }
    std::error_code Replace(const OpenFolder& folder, const std::string& from,
                            const std::string& to) override {
        Before("Replace");
        return ForwardingFileOps::Replace(folder, from, to);
    }
    std::error_code SyncFolder(const OpenFolder& folder) override {
        Before("SyncFolder");
        return ForwardingFileOps::SyncFolder(folder);
    }
    std::error_code Remove(const OpenFolder& folder, const std::string& name) override {
        Before("Remove");
        return ForwardingFileOps::Remove(folder, name);
    }
    void CloseFolder(OpenFolder& folder) override {
        Before("CloseFolder");
        ForwardingFileOps::CloseFolder(folder);
    }
    std::error_code OpenExisting(const OpenFolder& folder, const std::string& name,
                                 FileHandle& handle) override {
        Before("OpenExisting");
        return ForwardingFileOps::OpenExisting(folder, name, handle);
    }
    std::error_code OpenForReading(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        Before("OpenForReading");
        return ForwardingFileOps::OpenForReading(folder, name, handle);
    }
    std::error_code OpenForWriting(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        Before("OpenForWriting");
        return ForwardingFileOps::OpenForWriting(folder, name, handle);
    }
    std::error_code Truncate(FileHandle handle) override {
        Before("Truncate");
        return ForwardingFileOps::Truncate(handle);
    }
    std::error_code InspectOpen(FileHandle handle, FileFacts& facts) override {
        Before("InspectOpen");
        return ForwardingFileOps::InspectOpen(handle, facts);
    }
    std::error_code ReadAt(FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size,
                           std::size_t& got) override {
        Before("ReadAt");
        return ForwardingFileOps::ReadAt(handle, offset, buffer, size, got);
    }
    std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                            std::size_t size, std::size_t& written) override {
        Before("WriteAt");
        return ForwardingFileOps::WriteAt(handle, offset, data, size, written);
    }
    std::error_code SyncData(FileHandle handle) override {
        Before("SyncData");
        return ForwardingFileOps::SyncData(handle);
    }
    bool ProcessGone(long pid) override {
        Before("ProcessGone");
        return ForwardingFileOps::ProcessGone(pid);
    }
    long ProcessId() override {
        Before("ProcessId");
        return ForwardingFileOps::ProcessId();
    }
    std::uint64_t UserId() override {
        Before("UserId");
        return ForwardingFileOps::UserId();
    }
    std::uint64_t GroupId() override {
        Before("GroupId");
        return ForwardingFileOps::GroupId();
    }
    unsigned NewFilePermissions() override {
        Before("NewFilePermissions");
        return ForwardingFileOps::NewFilePermissions();
    }

private:
    void Before(const char* name) {
        made.emplace_back(name);
        if (calls++ == attackAt && attack) {
            attack();
        }
    }
};

// What a second user plants in the shared folder.
enum class RaceAttack {
    kTargetToStrangersLink,  // the target's name becomes the stranger's link to the victim
    kFolderToStrangersLink,  // the folder the target lies in becomes the stranger's link to
                             // the victim's folder
    kStrangersSetUidFile,    // the stranger's file, mode 4777, in the target's place
    kFifo,                   // a FIFO in the target's place
    kNewFileRenamedOver,     // another program renames a new file over the target
};

inline constexpr RaceAttack kRaceAttacks[] = {
    RaceAttack::kTargetToStrangersLink, RaceAttack::kFolderToStrangersLink,
    RaceAttack::kStrangersSetUidFile, RaceAttack::kFifo, RaceAttack::kNewFileRenamedOver};

const char* RaceAttackName(RaceAttack attack);

// A second user made for the test (useradd as root) and removed after it.
// available is false, with why, when it cannot be made (not root).
class StrangerUser {
public:
    StrangerUser();
    ~StrangerUser();
    StrangerUser(const StrangerUser&) = delete;
    StrangerUser& operator=(const StrangerUser&) = delete;

    bool available = false;
    std::string why;
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The scene of one attack, under root: shared/ (sticky, everyone may write
// to it, root's), shared/memos/ (a folder of ours in it), victim/ (root's
// alone) holding secret.dat, and private/ for a writer's inputs. Made new
// for each case; removed with the object.
class RaceScene {
public:
    RaceScene(const std::filesystem::path& root, const StrangerUser& stranger);
    ~RaceScene();
    RaceScene(const RaceScene&) = delete;
    RaceScene& operator=(const RaceScene&) = delete;

    // The target's path: right in the shared folder, or in shared/memos.
    std::string Target(bool inFolder) const;
    // Makes attack against the target (inFolder as for Target).
    void Attack(RaceAttack attack, bool inFolder) const;
    // What the case left that must not be: the victim changed, a file of
    // the stranger's or with a set-id bit that no longer holds what was
    // planted, our bytes (marker) anywhere but in a file of ours, or a
    // status that says saved with no file of ours holding the bytes.
    std::vector<std::string> Problems(bool saved, const std::string& marker) const;

    std::filesystem::path root, shared, memos, victim, secret, inputs;

private:
    const StrangerUser& stranger_;
};
