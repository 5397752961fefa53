#include "GuardedOpen.h"

#include "SharedFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* OpenStream(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

FileStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file) {
    file = nullptr;
    FileStatus notRegular = FileStatus::Fail(path + ": not a regular file; not used");

    // A file to write is found link by link, each checked against the
    // shared-folder rule; the last step then follows no link, so one
    // planted after the look is not followed either.
    // A file to read is found the same way, with the rule for links alone.
    std::string target;
    const WriteWay way = purpose == OpenFor::Writing ? WriteWay::kInPlace : WriteWay::kReading;
    if (FileStatus status = ResolveForWriting(path, way, target); !status) {
        return status;
    }

    // O_NONBLOCK: opening a FIFO must not wait for its other end. No
    // O_TRUNC: nothing is emptied before it is known to be a regular file.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= purpose == OpenFor::Reading ? O_RDONLY : (O_WRONLY | O_CREAT);
    flags |= O_NOFOLLOW;
    errno = 0;
    const int fd = open(target.c_str(), flags, 0644);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) {
            return FileStatus::Refused(path +
                                       ": it became a link while being opened; not "
                                       "followed");
        }
        if (error == ENXIO) {
            return notRegular;  // a FIFO (or socket) with nobody at the other end
        }
        return FileStatus::Fail(FileFailure(path, OpenVerb(purpose), error));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return FileStatus::Fail(FileFailure(path, OpenVerb(purpose), error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return notRegular;
    }
    if (purpose == OpenFor::Writing) {
        if (FileStatus status = CheckOpenedEntry(target, fd, WriteWay::kInPlace); !status) {
            close(fd);
            return status;
        }
    }
    if (purpose == OpenFor::Writing && ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        return FileStatus::Fail(FileFailure(path, "cannot empty", error));
    }
    // Reads and writes of a regular file never block; the flag goes all the same.
    const int status = fcntl(fd, F_GETFL);
    if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        const int error = errno;
        close(fd);
        return FileStatus::Fail(FileFailure(path, OpenVerb(purpose), error));
    }
    file = fdopen(fd, purpose == OpenFor::Reading ? "rb" : "wb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        return FileStatus::Fail(FileFailure(path, OpenVerb(purpose), error));
    }
    return FileStatus::Ok();
}
