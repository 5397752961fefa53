// The system calls whose outcome decides what Defshift may say about a header:
// the writes, the syncs and the closes. HeaderFile makes them through SysIo so
// that a test can make one of them fail, or act between two steps of a run,
// and check what the tool reports. The program itself uses SystemIo(), which
// makes each call and nothing else.
#pragma once

#include <cstddef>

namespace defshift {

class SysIo {
public:
    virtual ~SysIo() = default;

    // Each returns what the system call returns, with errno set on failure.
    // write(2) (Windows: _write, at most 1 MiB per call).
    virtual long long Write(int fd, const char* data, std::size_t n);
    // fdatasync(2): the file's bytes on disk (Windows: _commit).
    virtual int SyncData(int fd);
    // fsync(2): the bytes and the metadata, owner and mode included (Windows:
    // _commit).
    virtual int SyncAll(int fd);
    // fsync(2) of an open folder, which makes a rename in it durable (Windows:
    // never called).
    virtual int SyncFolder(int fd);
    // close(2) (Windows: _close).
    virtual int Close(int fd);
    // Linux: opens a new unnamed file (O_TMPFILE) in the open folder
    // `folder_fd` for writing, mode 0600; fails with EOPNOTSUPP (or EISDIR on
    // old kernels) where the file system or the system has no such files, and
    // then the caller makes a named file instead. Elsewhere: always fails with
    // EOPNOTSUPP.
    virtual int OpenUnnamed(int folder_fd);
};

// The plain system calls. Lives for the whole program.
SysIo& SystemIo();

}  // namespace defshift
