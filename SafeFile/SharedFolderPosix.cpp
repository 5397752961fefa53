/*
 * Applies the shared-folder rule to paths by name through stat, lstat and fstat, with a
 * link-following loop for writing. Judge looks up the folder holding the path on each call; a
 * failed lookup of the entry or its folder passes, leaving the open to report it.
 * ResolveForWriting checks each hop before reading it as a link, so a refused link is never
 * followed.
 */
#include "SharedFolder.h"

#include "FileOps.h"
#include "PathNames.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before giving up, as the kernel does (ELOOP).
constexpr int kMaxLinkHops = 40;

}  // namespace

namespace {

// The rule itself, for an entry and the folder it lies in.
FileStatus Judge(const std::string& path, const struct stat& entry, WriteWay way) {
    struct stat folder {};
    // If the folder cannot be looked at, the entry passes.
    if (stat(FolderOf(path).c_str(), &folder) != 0) {
        return FileStatus::Ok();
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared) {
        return FileStatus::Ok();
    }
    // Ownership is compared with the effective user id, the one files are created under.
    const bool trusted = entry.st_uid == geteuid() || entry.st_uid == folder.st_uid;
    if (S_ISLNK(entry.st_mode) && !trusted) {
        return FileStatus::Refused(path +
                                   ": a link owned by someone else in a folder that everyone "
                                   "may write to; not followed");
    }
    if (way == WriteWay::kReading) {
        return FileStatus::Ok();
    }
    if (S_ISREG(entry.st_mode) && !trusted) {
        return FileStatus::Refused(path +
                                   ": a file owned by someone else in a folder that everyone "
                                   "may write to; not written");
    }
    // Reached only for a trusted file, since an untrusted one was refused just above.
    if (S_ISREG(entry.st_mode) && way == WriteWay::kInPlace && entry.st_nlink > 1) {
        return FileStatus::Refused(path +
                                   ": a file with other names (hard links) in a folder that "
                                   "everyone may write to; not written");
    }
    return FileStatus::Ok();
}

}  // namespace

FileStatus CheckSharedFolderEntry(const std::string& path, WriteWay way) {
    struct stat entry {};
    // Uses lstat, so a link is judged as the link and not as its target.
    if (lstat(path.c_str(), &entry) != 0) {
        return FileStatus::Ok();  // nothing there yet (or the open will say why)
    }
    return Judge(path, entry, way);
}

FileStatus CheckOpenedEntry(const std::string& path, int fd, WriteWay way) {
    struct stat entry {};
    if (fstat(fd, &entry) != 0) {
        return FileStatus::Ok();
    }
    return Judge(path, entry, way);
}

FileStatus ResolveForWriting(const std::string& path, WriteWay way, std::string& resolved) {
    resolved = path;
    // Each hop is checked before it is read as a link, so an untrusted link is refused without
    // being followed.
    for (int hops = 0;; ++hops) {
        if (FileStatus status = CheckSharedFolderEntry(resolved, way); !status) {
            return status;
        }
        std::string target;
        const std::error_code error = SystemFileOps().ReadLink(resolved, target);
        // Reading a plain file as a link gives invalid_argument, and a missing name gives
        // no_such_file_or_directory; either way resolved is the file to write.
        if (error == std::errc::invalid_argument || error == std::errc::no_such_file_or_directory) {
            return FileStatus::Ok();  // not a link, or nothing there yet: this is the file
        }
        if (error) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, leaving the loop
            return FileStatus::Fail(path + ": cannot follow the link " + resolved + ": " +
                                    error.message() + "; nothing was written");
        }
        // With hops counted from zero, 40 links are followed and the 41st fails.
        if (hops == kMaxLinkHops) {
            return FileStatus::Fail(path +
                                    ": too many levels of symbolic links; nothing was written");
        }
        resolved = LinkDestination(resolved, target);
    }
}
