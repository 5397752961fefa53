/*
 * Holds the parts of the memo walk that need no template: the in-memory source's Fetch, which
 * lends pointers into its borrowed bytes, the wording that names a record and explains why it does
 * not fit, errno's text for a failed read, and a plain WalkMemoRecords that runs the template walk
 * over the abstract source and reporter.
 */
#include "MemoWalker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

const char* MemoBytesSource::Fetch(std::size_t offset, std::size_t size, std::size_t& available,
                                   std::unique_ptr<char[]>& own) {
    static_cast<void>(own);  // the bytes are all here already
    // With 10 bytes held, offset 8 and size 5 give available 2; offset 12 gives 0.
    available = offset >= size_ ? 0 : std::min(size, size_ - offset);
    // No bytes at all may come as a null pointer; that is an empty file, not
    // a failed read.
    return available == 0 ? "" : data_ + offset;
}

namespace memowalk {

std::string RecordName(std::size_t index, std::size_t count) {
    return "index record " + std::to_string(index + 1) + " of " + std::to_string(count);
}

std::string RecordFault(const StoredRecord& record, std::size_t fileSize) {
    // A stored length is negative only when its top bit is set, so it is shown as the raw field:
    // -32768 prints as 0x8000.
    if (record.length < 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X",
                      static_cast<unsigned>(static_cast<uint16_t>(record.length)));
        return std::string("text length ") + hex + " has its top bit set";
    }
    if (record.offset < 0 || static_cast<std::size_t>(record.offset) >= fileSize) {
        return "text offset " + std::to_string(record.offset) + " lies outside the file (" +
               std::to_string(fileSize) + " bytes)";
    }
    // Reached only when RecordFits failed with a sound length and offset, so the text and its NUL
    // together must end past fileSize.
    return "text at offset " + std::to_string(record.offset) + " with length " +
           std::to_string(record.length) + " runs past the end of the file (" +
           std::to_string(fileSize) + " bytes)";
}

std::string ReadError() {
    return std::strerror(errno);
}

}  // namespace memowalk

FileStatus WalkMemoRecords(MemoSource& source, const std::string& where,
                           MemoWalkReporter& reporter) {
    // Without the explicit template arguments, overload resolution would pick this function again
    // and recurse forever.
    return WalkMemoRecords<MemoSource, MemoWalkReporter>(source, where, reporter);
}
