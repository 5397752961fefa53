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
#include <memory>
#include <string>

#include "FileStatus.h"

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
