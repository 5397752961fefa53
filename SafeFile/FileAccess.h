// FileAccess: the small file calls whose form differs between systems, for
// callers that would otherwise need the system's headers: a file read at
// given offsets, a descriptor's sync, and a standard stream's binary mode.
// Standard library and the system's API only; FileAccessPosix.cpp and
// FileAccessWindows.cpp hold each system's form (one is built).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A regular file opened for reading at given offsets: each read names its
// offset, so the reader never seeks and nothing is copied through a
// stream's buffer. The object owns the open file and closes it when it
// goes. Not for use by two threads at once.
class PositionalFile {
public:
    PositionalFile() = default;
    ~PositionalFile();
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;

    // Opens the UTF-8 path (on Windows through the wide call); 0 on success,
    // otherwise the errno value. Only a regular file is used: a folder gives
    // EISDIR, anything else (a FIFO, a device) ENODEV, and a FIFO is refused
    // without waiting for a writer. On Windows a path that is not valid
    // UTF-8 gives EILSEQ. Call once per object.
    int Open(const std::string& path);
    // The file's size when it was opened.
    std::size_t Size() const { return size_; }
    // Reads up to size bytes at offset into into, resuming after a signal
    // and after a short read; returns the number read (less than size only
    // at the end of the file), or -1 with errno set.
    long long ReadAt(std::size_t offset, char* into, std::size_t size);

private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

// Pushes the data of the open descriptor fd (one the caller owns and keeps)
// to the disk; 0, or the errno value of the failure.
int SyncFileData(int fd);

// Makes stream (standard input or output) pass bytes as they are: on
// Windows a text stream would turn LF into CR LF and stop at ^Z; elsewhere
// streams are binary already and this does nothing.
void UseBinaryMode(std::FILE* stream);
