/*
 * Holds one regular file opened through OpenRegularFile and reads it at explicit offsets through
 * FileOps; the destructor closes the handle Open filled.
 */
#include "PositionalFile.h"

#include "RegularFile.h"

#include <cerrno>
#include <system_error>

PositionalFile::~PositionalFile() {
    if (handle_ != kNoFileHandle) {
        (void)ops_.Close(handle_);
    }
}

FileStatus PositionalFile::Open(const std::string& path) {
    FileFacts facts;
    FileStatus status = OpenRegularFile(path, OpenFor::Reading, ops_, handle_, facts);
    if (status) {
        size_ = static_cast<std::size_t>(facts.size);
    }
    return status;
}

long long PositionalFile::ReadAt(std::size_t offset, char* into, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        std::size_t got = 0;
        if (const std::error_code error =
                ops_.ReadAt(handle_, offset + total, into + total, size - total, got)) {
            // Only generic-category errors carry an errno value; any other becomes EIO, so errno
            // always holds a POSIX code.
            errno = error.category() == std::generic_category() ? error.value() : EIO;
            return -1;
        }
        if (got == 0) {
            break;  // the end of the file
        }
        total += got;
    }
    return static_cast<long long>(total);
}
