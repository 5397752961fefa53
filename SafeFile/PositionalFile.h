// PositionalFile: a regular file opened for reading at given offsets: each
// read names its offset, so the reader never seeks and nothing is copied
// through a stream's buffer. Opened the one way the layer opens a file
// (RegularFile.h): walked under the shared-folder rule, and never waiting
// on a FIFO. The object owns the open file and closes it when it goes. Not
// for use by two threads at once. Standard library only, through FileOps.
#pragma once

#include <cstddef>
#include <string>

#include "FileOps.h"
#include "FileStatus.h"

class PositionalFile {
public:
    // ops must outlive the object.
    explicit PositionalFile(FileOps& ops = SystemFileOps()) : ops_(ops) {}
    ~PositionalFile();
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;

    // Opens the UTF-8 path. Only a regular file is used: a folder, a FIFO or
    // a device gives "<path>: not a regular file; not used" (a FIFO without
    // waiting for a writer), a missing file kMissing. Call once per object.
    FileStatus Open(const std::string& path);
    // The file's size when it was opened.
    std::size_t Size() const { return size_; }
    // Reads up to size bytes at offset into into, resuming after a signal
    // and after a short read; returns the number read (less than size only
    // at the end of the file), or -1 on a read error.
    long long ReadAt(std::size_t offset, char* into, std::size_t size);

private:
    FileOps& ops_;
    FileHandle handle_ = kNoFileHandle;
    std::size_t size_ = 0;
};
