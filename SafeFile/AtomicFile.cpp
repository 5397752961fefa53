#include "AtomicFile.h"

#include "PathNames.h"
#include "PathWalk.h"
#include "TempNames.h"

#include <cstdint>
#include <string>

namespace {

// Closes a save's folder however the save ends.
class FolderGuard {
public:
    FolderGuard(FileOps& ops, OpenFolder& folder) : ops_(ops), folder_(folder) {}
    ~FolderGuard() { ops_.CloseFolder(folder_); }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    FileOps& ops_;
    OpenFolder& folder_;
};

// Whether an error of CreateUnnamedTemp says only that there are no unnamed
// files here (the kernel's or file system's answer varies), so that a named
// copy is to be made instead; a full disk or a denied folder is no such
// answer.
bool NoUnnamedFiles(const std::error_code& error) {
    return error == std::errc::operation_not_supported || error == std::errc::not_supported ||
           error == std::errc::is_a_directory || error == std::errc::invalid_argument ||
           error == std::errc::function_not_supported;
}

}  // namespace

unsigned KeptPermissions(unsigned old, bool ownerKept, bool groupKept) {
    constexpr unsigned kSetUser = 04000, kSetGroup = 02000, kGroupBits = 0070, kOtherBits = 0007;
    unsigned mode = old & 07777;
    if (!ownerKept) {
        mode &= ~kSetUser;
    }
    if (!groupKept) {
        const unsigned othersAsGroup = (mode & kOtherBits) << 3;
        mode = (mode & ~(kSetGroup | kGroupBits)) | (mode & kGroupBits & othersAsGroup);
    }
    return mode;
}

FileStatus ReplaceThroughCopy(
    FileOps& ops, const OpenFolder& folder, const std::string& name, const FileFacts& before,
    FileHandle oldFile, const std::string& where, const WriteContent& writeContent,
    const std::function<FileStatus()>& beforeReplace,
    const std::function<FileStatus(const std::error_code&)>& folderNotSynced) {
    // What a failure before the rename leaves: say only what is true.
    const std::string kept = before.exists ? "the old file is unchanged" : "nothing was saved";

    SweepLeftovers(ops, folder, name);

    TempFile temp;
    std::error_code created = ops.CreateUnnamedTemp(folder, temp);
    if (created && NoUnnamedFiles(created)) {
        created = ops.CreateTemp(folder, name, temp);
    }
    if (const std::error_code error = created) {
        return FileStatus::Fail(where + ": cannot create a temporary file in " + folder.path +
                                ": " + error.message() + "; " + kept);
    }
    // Until the rename, any failure throws the temporary file away.
    bool open = true;
    auto abandon = [&](const std::string& step, const std::error_code& error) {
        if (open) {
            (void)ops.Close(temp.handle);
        }
        if (!temp.name.empty()) {
            (void)ops.Remove(folder, temp.name);
        }
        return FileStatus::Fail(where + ": cannot " + step + ": " + error.message() + "; " + kept);
    };

    // Created 0600 and ours; only now, still unreadable to others, does it
    // get the old file's owner and group (where this user may give them: a
    // save by root leaves a user's file the user's) and then the permissions
    // the file is to keep, never more open than the old file's. Owner
    // first, mode last: changing the owner clears the set-id bits.
    unsigned permissions = 0;
    bool groupKept = true;
    if (!before.exists) {
        permissions = ops.NewFilePermissions();
    } else {
        bool ownerKept = before.owner == ops.UserId();
        groupKept = before.group == ops.GroupId();
        if (!ownerKept || !groupKept) {
            if (!ops.SetOwner(temp.handle, before.owner, before.group)) {
                ownerKept = groupKept = true;
            } else if (!groupKept && !ops.SetOwner(temp.handle, kKeepOwner, before.group)) {
                groupKept = true;
            }
        }
        permissions = KeptPermissions(before.permissions, ownerKept, groupKept);
    }
    if (const std::error_code error = ops.SetPermissions(temp.handle, permissions)) {
        return abandon("give the new copy its permissions", error);
    }
    std::string step = "write the new copy";
    if (const std::error_code error = writeContent(temp.handle, step)) {
        return abandon(step, error);
    }
    // After the bytes: a write clears a file capability (security.capability)
    // that was set before it.
    if (oldFile != kNoFileHandle) {
        if (const std::error_code error = ops.CopyAttributes(oldFile, temp.handle, groupKept)) {
            return abandon("give the new copy the old file's ACL and extended attributes", error);
        }
    }
    // Sync (fsync): the owner and mode reach the disk with the bytes.
    if (const std::error_code error = ops.Sync(temp.handle)) {
        return abandon("sync the new copy", error);
    }
    if (const std::error_code error = ops.NameTemp(folder, name, temp)) {
        return abandon("name the new copy", error);
    }
    open = false;
    if (const std::error_code error = ops.Close(temp.handle)) {
        return abandon("close the new copy", error);
    }
    if (FileStatus status = beforeReplace(); !status) {
        (void)ops.Remove(folder, temp.name);
        status.message += "; " + kept;
        return status;
    }

    // The name must still be the file the content came from: if it was
    // removed, replaced or made a link meanwhile, the copy would put that
    // file's bytes (and owner) in the place of something else. What is left
    // of a race is the moment between this look and the rename, and only
    // someone who may rename entries in this folder can use it; the rename
    // then replaces that entry itself, never a file a link leads to.
    FileFacts now;
    if (const std::error_code error = ops.Inspect(folder, name, now)) {
        return abandon("look at it again", error);
    }
    const bool same =
        now.exists == before.exists &&
        (!now.exists || (now.regular && now.device == before.device && now.inode == before.inode));
    if (!same) {
        (void)ops.Remove(folder, temp.name);
        return FileStatus::Fail(where +
                                ": it was replaced by another file while saving; nothing was "
                                "saved, and that file is unchanged");
    }
    // The same file, changed since it was looked at (a line appended, its
    // mode changed): the copy would lose that change.
    if (now.exists && (now.size != before.size || now.changeTime != before.changeTime)) {
        (void)ops.Remove(folder, temp.name);
        return FileStatus::Fail(where +
                                ": it was changed by someone else while saving; nothing was "
                                "saved, and it keeps that change");
    }

    if (const std::error_code error = ops.Replace(folder, temp.name, name)) {
        (void)ops.Remove(folder, temp.name);
        return FileStatus::Fail(
            where + ": cannot replace it with the new copy: " + error.message() + "; " + kept);
    }
    if (const std::error_code error = ops.SyncFolder(folder)) {
        return folderNotSynced(error);
    }
    return FileStatus::Ok();
}

namespace {

// Opens the existing file name in folder, which Inspect said before of, to
// look at it: fills old and, from what was opened, before. Refuses a file
// that has changed into something else since, and a read-only one.
FileStatus OpenOldFile(FileOps& ops, const OpenFolder& folder, const std::string& name,
                       const std::string& where, FileFacts& before, FileHandle& old) {
    const char* const kSwapped =
        ": it was replaced by another file while saving; nothing was saved";
    if (const std::error_code error = ops.OpenToLook(folder, name, old)) {
        old = kNoFileHandle;
        if (error == std::errc::too_many_symbolic_link_levels ||
            error == std::errc::no_such_file_or_directory) {
            return FileStatus::Fail(where + kSwapped);
        }
        return FileStatus::Fail(where + ": cannot open it: " + error.message() +
                                "; nothing was saved");
    }
    FileFacts opened;
    if (const std::error_code error = ops.InspectOpen(old, opened)) {
        return FileStatus::Fail(where + ": cannot look at it: " + error.message() +
                                "; nothing was saved");
    }
    if (opened.link || !opened.regular || opened.device != before.device ||
        opened.inode != before.inode) {
        return FileStatus::Fail(where + kSwapped);
    }
    before = opened;
    // No write bit for anyone: its owner has marked it not to be changed,
    // even where this user could replace it.
    if ((before.permissions & 0222u) == 0) {
        return FileStatus::Fail(where + ": the file is read-only; the old file is unchanged");
    }
    return FileStatus::Ok();
}

}  // namespace

FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops) {
    return ReplaceFileContents(path, ranges, count, ops, ReplaceConfirm{});
}

FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops, const ReplaceConfirm& confirm) {
    const RunningSave running;
    // 1. Walk the path, link by link and folder by folder, each hop judged
    // by the shared-folder rule on what was opened; it ends with the folder
    // of the file open, and every later step works through it.
    WalkedPath walked;
    if (FileStatus status = WalkPath(path, WriteWay::kReplace, ops, walked); !status) {
        if (status.missing()) {
            status.code = FileCode::kFailed;  // a folder on the way: nothing to save into
        }
        status.message += "; nothing was saved";
        return status;
    }
    const std::string& name = walked.name;
    FileFacts before = walked.facts;
    const std::string folderPath = FolderOf(walked.resolved);
    // Messages name the file the link leads to as well.
    const std::string where = walked.resolved == path ? path : path + " (" + walked.resolved + ")";
    if (before.exists && before.link) {
        return FileStatus::Fail(where +
                                ": it is a link the layer cannot follow; nothing was saved");
    }
    if (before.exists && !before.regular) {
        return FileStatus::Fail(where + ": it is not a regular file; nothing was saved");
    }
    // The old file is opened, so that what it is, and the attributes the
    // copy takes over, come from the file itself and not from its name.
    FileHandle old = kNoFileHandle;
    if (before.exists) {
        if (FileStatus status = OpenOldFile(ops, walked.folder, name, where, before, old);
            !status) {
            if (old != kNoFileHandle) {
                (void)ops.Close(old);
            }
            return status;
        }
    }
    auto closeOld = [&] {
        if (old != kNoFileHandle) {
            (void)ops.Close(old);
            old = kNoFileHandle;
        }
    };
    struct CloseOld {
        decltype(closeOld)& close;
        ~CloseOld() { close(); }
    } closeOldAtEnd{closeOld};
    if (confirm && !confirm(before)) {
        return {FileCode::kDeclined, where + ": not saved: declined"};
    }
    return ReplaceThroughCopy(
        ops, walked.folder, name, before, old, where,
        [&](FileHandle temp, std::string&) { return ops.Write(temp, ranges, count); },
        [&] {
            // Closed before the replace: Windows replaces no file that is open.
            closeOld();
            return FileStatus::Ok();
        },
        [&](const std::error_code& error) {
            return FileStatus::Unconfirmed(where + ": saved, but its folder " + folderPath +
                                           " could not be synced (" + error.message() +
                                           "), so the save may not be on disk yet");
        });
}
