#include "GuardedOpen.h"

#include "AtomicFile.h"
#include "CrlfText.h"

#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char* Verb(OpenFor purpose) {
    return purpose == OpenFor::Reading ? "cannot open for reading" : "cannot create";
}

}  // namespace

#ifdef _WIN32

MemoStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file) {
    errno = 0;
    file = std::fopen(path.c_str(), purpose == OpenFor::Reading ? "rb" : "wb");
    if (file == nullptr) {
        return MemoStatus::Fail(FileFailure(path, Verb(purpose), errno));
    }
    return MemoStatus::Ok();
}

#else

namespace {

// A folder where anyone may create entries, each protected from the others
// only by the sticky bit.
bool IsSharedStickyFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

}  // namespace

MemoStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file) {
    file = nullptr;
    MemoStatus notRegular = MemoStatus::Fail(path + ": not a regular file; not used");

    // In a shared sticky folder, whoever owns an entry there decides where
    // a link leads: follow only links of ours or of the folder's owner.
    bool noFollow = false;
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) == 0 && IsSharedStickyFolder(folder)) {
        struct stat entry {};
        if (lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
            if (entry.st_uid != geteuid() && entry.st_uid != folder.st_uid) {
                return MemoStatus::Fail(path +
                                        ": a link owned by someone else in a folder that everyone "
                                        "may write to; not followed");
            }
        } else {
            // Not a link now: nor may one planted after this look be followed.
            noFollow = true;
        }
    }

    // O_NONBLOCK: opening a FIFO must not wait for its other end. No
    // O_TRUNC: nothing is emptied before it is known to be a regular file.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= purpose == OpenFor::Reading ? O_RDONLY : (O_WRONLY | O_CREAT);
    if (noFollow) {
        flags |= O_NOFOLLOW;
    }
    errno = 0;
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP && noFollow) {
            return MemoStatus::Fail(path +
                                    ": a link planted in a folder that everyone may write to; "
                                    "not followed");
        }
        if (error == ENXIO) {
            return notRegular;  // a FIFO (or socket) with nobody at the other end
        }
        return MemoStatus::Fail(FileFailure(path, Verb(purpose), error));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return MemoStatus::Fail(FileFailure(path, Verb(purpose), error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return notRegular;
    }
    if (purpose == OpenFor::Writing && ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        return MemoStatus::Fail(FileFailure(path, "cannot empty", error));
    }
    // Reads and writes of a regular file never block; the flag goes all the same.
    const int status = fcntl(fd, F_GETFL);
    if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        const int error = errno;
        close(fd);
        return MemoStatus::Fail(FileFailure(path, Verb(purpose), error));
    }
    file = fdopen(fd, purpose == OpenFor::Reading ? "rb" : "wb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        return MemoStatus::Fail(FileFailure(path, Verb(purpose), error));
    }
    return MemoStatus::Ok();
}

#endif
