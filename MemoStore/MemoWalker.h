// MemoWalker: the one walk over a memo database's records, with one set of
// checks and one wording for every kind of damage.
//
// Every reader of the file runs this walk: the table's (ReadMemoFile, which
// copies each text into a slot) and memotool's (which lends each text from
// the file's bytes held in memory). The walk reads the count and the index,
// checks every record against the file's real size and checks each text's
// NUL, and hands each sound record to a MemoWalkReporter, as LevelDB's log
// reader hands its records and its corruption to a Reporter. The walk never
// trusts the file: nothing is read past what the file holds, and nothing is
// allocated beyond it.
//
// Standard library only; the file layer's result type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "ByteCoding.h"
#include "FileStatus.h"
#include "MemoFileFormat.h"

// Where a walk takes its bytes from: a file read at offsets, or bytes in
// memory. The walk asks for each stretch once.
class MemoSource {
public:
    virtual ~MemoSource() = default;
    // The source's size in bytes.
    virtual std::size_t Size() const = 0;
    // The size bytes at offset. Returns a pointer to them, valid until the
    // next call, with available set to how many are there (fewer only where
    // the source ends); or nullptr with errno set when reading failed. A
    // source may instead read them into a fresh buffer of exactly size bytes
    // and put it in own; the pointer then points into own, and the caller
    // may keep that buffer.
    virtual const char* Fetch(std::size_t offset, std::size_t size, std::size_t& available,
                              std::unique_ptr<char[]>& own) = 0;

protected:
    MemoSource() = default;
    MemoSource(const MemoSource&) = default;
    MemoSource& operator=(const MemoSource&) = default;
};

// A memo database held in memory, borrowed for the source's life: every
// stretch is a pointer into it, nothing is copied.
class MemoBytesSource final : public MemoSource {
public:
    MemoBytesSource(const char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Size() const override { return size_; }
    const char* Fetch(std::size_t offset, std::size_t size, std::size_t& available,
                      std::unique_ptr<char[]>& own) override;

private:
    const char* data_;
    std::size_t size_;
};

// One sound record, as the walk hands it on.
struct MemoRecord {
    std::size_t index = 0;   // 0-based; people read it numbered from 1
    int16_t id = 0;          // as stored
    std::size_t offset = 0;  // where its text starts in the file
    // Its length bytes, followed by their NUL; lent only during the call.
    const char* text = nullptr;
    std::size_t length = 0;
    // When not null, a buffer of exactly length + 1 bytes that holds text
    // and its NUL, which the reporter may take (std::move) as its own.
    std::unique_ptr<char[]>* own = nullptr;
};

// What a walk tells its reader.
class MemoWalkReporter {
public:
    virtual ~MemoWalkReporter() = default;
    // The count, read sound, before the first record: how many records the
    // index claims (the file may hold fewer).
    virtual void Count(std::size_t count) { static_cast<void>(count); }
    // One record whose text and NUL lie wholly inside the file, in index
    // order. Returns an empty string to go on; otherwise why the reader calls
    // this record damaged: the walk stops before it, and the diagnosis names
    // the record as for any other damage.
    virtual std::string Memo(const MemoRecord& record) = 0;

protected:
    MemoWalkReporter() = default;
    MemoWalkReporter(const MemoWalkReporter&) = default;
    MemoWalkReporter& operator=(const MemoWalkReporter&) = default;
};

// Walks the memo database in source, handing each sound record to reporter
// up to the first damaged one. Returns ok for a well-formed file; otherwise
// a failure whose message is where (the file's name and ": ") followed by
// what is wrong and, for a record, which one ("index record 2 of 2: ..."):
// an empty file, one that ends inside the count or the index, a count
// outside 0..memofile::kMaxCount, a record whose text lies outside the file
// or has no NUL after it, a read error. Records handed on before the damage
// stay the reader's. std::bad_alloc (from the walk or the reporter) passes
// to the caller, which turns it into its own failure. source and reporter
// are used only during the call.
FileStatus WalkMemoRecords(MemoSource& source, const std::string& where,
                           MemoWalkReporter& reporter);

// The walk's own parts, shared by every instance of it.
namespace memowalk {

// One index record as stored.
struct StoredRecord {
    int16_t id;
    int16_t length;
    int32_t offset;
};

inline StoredRecord DecodeRecord(const char* bytes) {
    using namespace memofile;
    return {bytecoding::DecodeSigned16(bytes + kRecordIdOffset),
            bytecoding::DecodeSigned16(bytes + kRecordLengthOffset),
            bytecoding::DecodeSigned32(bytes + kRecordTextOffset)};
}

// Whether the record's length and offset fit a file of fileSize bytes: the
// text and its NUL lie wholly inside. The NUL itself is checked once the
// bytes are in memory.
inline bool RecordFits(const StoredRecord& record, std::size_t fileSize) {
    return record.length >= 0 && record.offset >= 0 &&
           static_cast<std::size_t>(record.offset) + static_cast<std::size_t>(record.length) +
                   memofile::kTerminatorSize <=
               fileSize;
}

// Records are numbered from 1 where people read them: the second of two is
// "index record 2 of 2".
std::string RecordName(std::size_t index, std::size_t count);
// Why a record that does not fit (RecordFits is false) cannot be read.
std::string RecordFault(const StoredRecord& record, std::size_t fileSize);
// errno's text, for a read that failed.
std::string ReadError();

}  // namespace memowalk

// The walk itself, for any source and reporter (the table's reader passes
// its own final classes, so that nothing in its loop is an indirect call).
template <typename Source, typename Reporter>
FileStatus WalkMemoRecords(Source& source, const std::string& where, Reporter& reporter) {
    using namespace memowalk;
    using namespace memofile;
    std::size_t fileSize = source.Size();
    auto readFailure = [&] { return FileStatus::Fail(where + "cannot read: " + ReadError()); };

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
            return FileStatus::Fail(where + RecordName(i, n) + ": " + std::move(fault));
        }
    }
    if (records < n) {
        return FileStatus::Fail(where + "the file ends inside the index, at " +
                                RecordName(records, n) + " (the file has " +
                                std::to_string(fileSize) + " bytes)");
    }
    return FileStatus::Ok();
}
