/*
 * Turns a Windows handle into a CRT descriptor, then a stream; each failure closes whatever
 * currently owns the file.
 */
#include "GuardedOpen.h"

#include <fcntl.h>
#include <io.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

std::FILE* StreamOfHandle(FileHandle handle, OpenFor purpose) {
    const bool reading = purpose == OpenFor::Reading;
    // _O_BINARY stops the CRT from translating line endings.
    const int fd = _open_osfhandle(handle, _O_BINARY | (reading ? _O_RDONLY : 0));
    if (fd < 0) {
        CloseHandle(reinterpret_cast<HANDLE>(handle));
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, reading ? "rb" : "wb");
    if (file == nullptr) {
        _close(fd);
    }
    return file;
}
