/*
 * Windows forms, through the C runtime's _commit and _setmode.
 */
#include "FileAccess.h"

#include "WidePath.h"
#include "WindowsIo.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

int SyncFileData(int fd) {
    // A failure of _commit is reported as the errno it set.
    return _commit(fd) == 0 ? 0 : errno;
}

void UseBinaryMode(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
}
