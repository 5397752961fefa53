/*
 * Applies the shared-folder rule to facts FileOps gathered: only entries in a folder that is
 * sticky and writable by others are judged, and the result depends on who owns the entry, what
 * kind it is and the way it is used.
 */
#include "SharedFolder.h"

namespace {

constexpr unsigned kSticky = 01000;
constexpr unsigned kOthersWrite = 0002;

}  // namespace

bool IsSharedFolder(const FileFacts& folder) {
    return (folder.permissions & kSticky) != 0 && (folder.permissions & kOthersWrite) != 0;
}

FileStatus JudgeSharedFolderEntry(const FileFacts& folder, const FileFacts& entry, WriteWay way,
                                  std::uint64_t user, const std::string& path) {
    if (!entry.exists || !IsSharedFolder(folder)) {
        return FileStatus::Ok();
    }
    // An entry owned by the running user or by the folder's owner is trusted.
    const bool trusted = entry.owner == user || entry.owner == folder.owner;
    if (entry.link && !trusted) {
        return FileStatus::Refused(path +
                                   ": a link owned by someone else in a folder that everyone "
                                   "may write to; not followed");
    }
    if (way == WriteWay::kReading || trusted) {
        // Even a trusted file is refused for in-place writing when it has more than one name;
        // reading never reaches this refusal.
        if (entry.regular && way == WriteWay::kInPlace && entry.links > 1) {
            return FileStatus::Refused(path +
                                       ": a file with other names (hard links) in a folder that "
                                       "everyone may write to; not written");
        }
        return FileStatus::Ok();
    }
    if (entry.folder) {
        return FileStatus::Refused(path +
                                   ": a folder owned by someone else in a folder that everyone "
                                   "may write to; nothing is written inside it");
    }
    if (entry.regular) {
        return FileStatus::Refused(path +
                                   ": a file owned by someone else in a folder that everyone "
                                   "may write to; not written");
    }
    // Other untrusted entries, such as a device, pass this rule.
    return FileStatus::Ok();
}
