/*
 * Turns a POSIX descriptor into a stdio stream, closing the descriptor itself when fdopen fails.
 */
#include "GuardedOpen.h"

#include <unistd.h>

std::FILE* StreamOfHandle(FileHandle handle, OpenFor purpose) {
    const int fd = static_cast<int>(handle);
    std::FILE* file = fdopen(fd, purpose == OpenFor::Reading ? "rb" : "wb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}
