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

PositionalFile::~PositionalFile() {
    if (fd_ >= 0) {
        _close(fd_);
    }
}

int PositionalFile::Open(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        return EILSEQ;  // not UTF-8: refused, never opened under a look-alike
    }
    fd_ = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd_ < 0) {
        return errno != 0 ? errno : EIO;
    }
    struct _stat64 info {};
    if (_fstat64(fd_, &info) != 0) {
        return errno != 0 ? errno : EIO;
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        return (info.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : ENODEV;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    return 0;
}

long long PositionalFile::ReadAt(std::size_t offset, char* into, std::size_t size) {
    // ReadFile with the offset in an OVERLAPPED: a read at a position, as
    // pread, with no seek in between.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    std::size_t total = 0;
    while (total < size) {
        const std::size_t at = offset + total;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(at) >> 32);
        const std::size_t left = size - total;
        const DWORD ask = IoChunk(left);
        DWORD got = 0;
        if (!ReadFile(handle, into + total, ask, &got, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            errno = EIO;
            return -1;
        }
        if (got == 0) {
            break;  // the end of the file
        }
        total += got;
    }
    return static_cast<long long>(total);
}

int SyncFileData(int fd) {
    return _commit(fd) == 0 ? 0 : errno;
}

void UseBinaryMode(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
}
