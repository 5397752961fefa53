/*
 * POSIX forms: each system's data sync, and a binary mode that needs nothing.
 */
#include "FileAccess.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int SyncFileData(int fd) {
#if defined(__APPLE__)
    // On Apple systems this uses fsync.
    return fsync(fd) == 0 ? 0 : errno;
#else
    return fdatasync(fd) == 0 ? 0 : errno;
#endif
}

void UseBinaryMode(std::FILE*) {}
