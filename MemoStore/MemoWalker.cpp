#include "MemoWalker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ByteCoding.h"
#include "MemoFileFormat.h"

const char* MemoBytesSource::Fetch(std::size_t offset, std::size_t size, std::size_t& available,
                                   std::unique_ptr<char[]>& own) {
    static_cast<void>(own);  // the bytes are all here already
    available = offset >= size_ ? 0 : std::min(size, size_ - offset);
    // No bytes at all may come as a null pointer; that is an empty file, not
    // a failed read.
    return available == 0 ? "" : data_ + offset;
}

namespace {

// One index record as stored.
struct StoredRecord {
    int16_t id;
    int16_t length;
    int32_t offset;
};

StoredRecord DecodeRecord(const char* bytes) {
    using namespace memofile;
    return {bytecoding::DecodeSigned16(bytes + kRecordIdOffset),
            bytecoding::DecodeSigned16(bytes + kRecordLengthOffset),
            bytecoding::DecodeSigned32(bytes + kRecordTextOffset)};
}

// Records are numbered from 1 where people read them: the second of two is
// "index record 2 of 2".
std::string RecordName(std::size_t index, std::size_t count) {
    return "index record " + std::to_string(index + 1) + " of " + std::to_string(count);
}

// Whether the record's length and offset fit a file of fileSize bytes: the
// text and its NUL lie wholly inside. The NUL itself is checked once the
// bytes are in memory.
bool RecordFits(const StoredRecord& record, std::size_t fileSize) {
    return record.length >= 0 && record.offset >= 0 &&
           static_cast<std::size_t>(record.offset) + static_cast<std::size_t>(record.length) +
                   memofile::kTerminatorSize <=
               fileSize;
}

// Why a record that does not fit (RecordFits is false) cannot be read.
std::string RecordFault(const StoredRecord& record, std::size_t fileSize) {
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
    return "text at offset " + std::to_string(record.offset) + " with length " +
           std::to_string(record.length) + " runs past the end of the file (" +
           std::to_string(fileSize) + " bytes)";
}

}  // namespace

FileStatus WalkMemoRecords(MemoSource& source, const std::string& where,
                           MemoWalkReporter& reporter) {
    using namespace memofile;
    std::size_t fileSize = source.Size();
    auto readFailure = [&] {
        return FileStatus::Fail(where + "cannot read: " + std::strerror(errno));
    };

    // The count and the index, no more than the file holds. Only bytes that
    // arrived from the source are looked at.
    const std::size_t room = std::min(fileSize, IndexEnd(kMaxCount));
    std::unique_ptr<char[]> indexBuffer;
    std::size_t have = 0;
    const char* index = source.Fetch(0, room, have, indexBuffer);
    if (index == nullptr) {
        return readFailure();
    }
    if (have == 0) {
        return FileStatus::Fail(where + "the file is empty");
    }
    if (have < kHeaderSize) {
        return FileStatus::Fail(where + "the file ends inside the memo count");
    }
    const int count = bytecoding::DecodeSigned16(index + kCountOffset);
    if (count < 0 || count > kMaxCount) {
        return FileStatus::Fail(where + "the memo count is " + std::to_string(count) +
                                "; a file holds 0 to " + std::to_string(kMaxCount));
    }
    const auto n = static_cast<std::size_t>(count);
    // A file that shrank since its size was taken ends where reading did.
    if (have < room) {
        fileSize = have;
    }
    reporter.Count(n);

    // One pass over the records: each checked against the file's size, its
    // text fetched and checked for its NUL, up to the first that cannot be
    // read whole.
    const std::size_t records = std::min(n, (have - kHeaderSize) / kRecordSize);
    for (std::size_t i = 0; i < records; ++i) {
        const StoredRecord stored = DecodeRecord(index + RecordPosition(i));
        if (!RecordFits(stored, fileSize)) {
            return FileStatus::Fail(where + RecordName(i, n) + ": " +
                                    RecordFault(stored, fileSize));
        }
        const auto offset = static_cast<std::size_t>(stored.offset);
        const auto length = static_cast<std::size_t>(stored.length);
        const std::size_t size = length + kTerminatorSize;
        std::unique_ptr<char[]> own;
        std::size_t available = 0;
        const char* text = source.Fetch(offset, size, available, own);
        if (text == nullptr) {
            return readFailure();
        }
        if (available < size) {
            // The file shrank while it was read: it ends where reading did.
            return FileStatus::Fail(where + RecordName(i, n) + ": " +
                                    RecordFault(stored, offset + available));
        }
        if (text[length] != '\0') {
            return FileStatus::Fail(where + RecordName(i, n) + ": text at offset " +
                                    std::to_string(offset) + " has no NUL after its " +
                                    std::to_string(length) + " bytes");
        }
        const MemoRecord record{i, stored.id, offset, text, length, own ? &own : nullptr};
        if (std::string fault = reporter.Memo(record); !fault.empty()) {
            return FileStatus::Fail(where + RecordName(i, n) + ": " + fault);
        }
    }
    if (records < n) {
        return FileStatus::Fail(where + "the file ends inside the index, at " +
                                RecordName(records, n) + " (the file has " +
                                std::to_string(fileSize) + " bytes)");
    }
    return FileStatus::Ok();
}
