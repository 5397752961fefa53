#include "FileAccess.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PositionalFile::~PositionalFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int PositionalFile::Open(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        return errno;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    return 0;
}

long long PositionalFile::ReadAt(std::size_t offset, char* into, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got =
            pread(fd_, into + total, size - total, static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;  // the end of the file
        }
        total += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(total);
}

int SyncFileData(int fd) {
#if defined(__APPLE__)
    return fsync(fd) == 0 ? 0 : errno;
#else
    return fdatasync(fd) == 0 ? 0 : errno;
#endif
}

void UseBinaryMode(std::FILE*) {}
