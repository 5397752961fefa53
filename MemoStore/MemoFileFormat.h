// MemoFileFormat: the memo database file's layout, written down once.
//
//   offset 0          count n               signed 16-bit, 0..kMaxCount
//   offset 2 + 8i     record i:  id         2 bytes, stored as they stand
//                                length L   signed 16-bit, 0..kMaxTextLength
//                                offset     signed 32-bit, from file start
//   from 2 + 8n       the texts: L bytes each, then one NUL
//
// Little-endian, no magic, version, checksum, padding or alignment. The
// writer lays text 0 right after the index and each further text right after
// the previous NUL; the reader takes each text from wherever its offset
// points. Encode and decode go through ByteCoding.h, field by field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace memofile {

// The count at the start of the file.
constexpr std::size_t kCountOffset = 0;
constexpr std::size_t kCountSize = 2;
constexpr std::size_t kHeaderSize = kCountOffset + kCountSize;  // 2

// One index record, and where its fields sit inside it.
constexpr std::size_t kRecordIdOffset = 0;
constexpr std::size_t kRecordIdSize = 2;
constexpr std::size_t kRecordLengthOffset = kRecordIdOffset + kRecordIdSize;  // 2
constexpr std::size_t kRecordLengthSize = 2;
constexpr std::size_t kRecordTextOffset = kRecordLengthOffset + kRecordLengthSize;  // 4
constexpr std::size_t kRecordTextOffsetSize = 4;
constexpr std::size_t kRecordSize = kRecordTextOffset + kRecordTextOffsetSize;  // 8

// Each text is followed by one NUL byte in the file.
constexpr std::size_t kTerminatorSize = 1;

// Limits of the format: the table's capacity, and the largest length the
// signed 16-bit field carries as positive.
constexpr int kMaxCount = 10000;
constexpr std::size_t kMaxTextLength = 32767;

// Where record i begins.
constexpr std::size_t RecordPosition(std::size_t index) {
    return kHeaderSize + index * kRecordSize;
}

// Where the index of `count` records ends: text 0's place in a written file.
constexpr std::size_t IndexEnd(std::size_t count) {
    return RecordPosition(count);
}

static_assert(kRecordSize == 8, "index records are 8 bytes");
static_assert(kHeaderSize == 2, "the count is 2 bytes");
static_assert(IndexEnd(kMaxCount) == 80002, "10,000 records end at 80,002");
// The largest file the writer can make must keep every offset below 2^31.
static_assert(IndexEnd(kMaxCount) + kMaxCount * (kMaxTextLength + kTerminatorSize) <
                  (std::size_t{1} << 31),
              "offsets fit the signed 32-bit field");

}  // namespace memofile
