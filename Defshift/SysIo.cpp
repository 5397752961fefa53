/*
 * Maps each SysIo call directly onto the platform call: write, fdatasync, fsync, close and an
 * O_TMPFILE openat on POSIX, and the C runtime equivalents on Windows, where a folder sync does
 * nothing and unnamed files always fail.
 */
#include "SysIo.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace defshift {

#ifdef _WIN32

namespace {
// _write takes an unsigned int count.
constexpr std::size_t kMaxWrite = 1 << 20;
}  // namespace

long long SysIo::Write(int fd, const char* data, std::size_t n) {
    // Clamping to 1 MiB keeps the unsigned cast exact, so a larger n gives a short write that the
    // caller continues.
    return _write(fd, data, static_cast<unsigned>(n < kMaxWrite ? n : kMaxWrite));
}
int SysIo::SyncData(int fd) {
    return _commit(fd);
}
int SysIo::SyncAll(int fd) {
    return _commit(fd);
}
int SysIo::SyncFolder(int) {
    return 0;
}
int SysIo::Close(int fd) {
    return _close(fd);
}
int SysIo::OpenUnnamed(int) {
    errno = EOPNOTSUPP;
    return -1;
}

#else

long long SysIo::Write(int fd, const char* data, std::size_t n) {
    return write(fd, data, n);
}
int SysIo::SyncData(int fd) {
    return fdatasync(fd);
}
int SysIo::SyncAll(int fd) {
    return fsync(fd);
}
int SysIo::SyncFolder(int fd) {
    return fsync(fd);
}
int SysIo::Close(int fd) {
    return close(fd);
}
int SysIo::OpenUnnamed(int folder_fd) {
#ifdef O_TMPFILE
    // Opening "." with O_TMPFILE makes an unnamed file inside folder_fd.
    return openat(folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
    (void)folder_fd;
    // The same EOPNOTSUPP as a refusing file system, so the caller takes its named-file path.
    errno = EOPNOTSUPP;
    return -1;
#endif
}

#endif

SysIo& SystemIo() {
    // Built once, on the first call (thread-safe initialisation), and kept until exit.
    static SysIo io;
    return io;
}

}  // namespace defshift
