// GatheredWrite: how both systems' FileOps::Write turn many short runs of
// bytes into few write calls. Internal to the file layer; standard library
// only.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "FileOps.h"

// Ranges shorter than this are gathered into one buffer of up to
// kGatherSize bytes before they are written; longer ones are written from
// their own.
inline constexpr std::size_t kDirectWrite = std::size_t{64} * 1024;
inline constexpr std::size_t kGatherSize = std::size_t{4} * 1024 * 1024;

// Writes the ranges in order through writeAll(data, size), which writes all
// of its bytes or fails. Short ranges (the texts of long memos that did not
// fit the caller's own buffer) are gathered and written a buffer at a time:
// every write call costs the file system far more (it dates and journals
// the file each time) than copying a few hundred bytes does. Stops at the
// first error.
template <typename WriteAll>
std::error_code WriteCoalesced(const ByteRange* ranges, std::size_t count, WriteAll writeAll) {
    if (count == 1) {
        return writeAll(ranges[0].data, ranges[0].size);  // nothing to gather it with
    }
    std::size_t gathered = 0;  // the bytes of all short ranges
    for (std::size_t i = 0; i < count; ++i) {
        if (ranges[i].size < kDirectWrite) {
            gathered += ranges[i].size;
        }
    }
    const std::size_t capacity = gathered < kGatherSize ? gathered : kGatherSize;
    std::unique_ptr<char[]> gather;
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ByteRange& range = ranges[i];
        const bool direct = range.size >= kDirectWrite;
        if (used > 0 && (direct || range.size > capacity - used)) {
            if (const std::error_code error = writeAll(gather.get(), used)) {
                return error;
            }
            used = 0;
        }
        if (direct) {
            if (const std::error_code error = writeAll(range.data, range.size)) {
                return error;
            }
            continue;
        }
        if (range.size == 0) {
            continue;
        }
        if (!gather) {
            // Without the memory to gather, the save fails like any other
            // write: the temporary file is thrown away.
            gather.reset(new (std::nothrow) char[capacity]);
            if (!gather) {
                return std::make_error_code(std::errc::not_enough_memory);
            }
        }
        std::memcpy(gather.get() + used, range.data, range.size);
        used += range.size;
    }
    return used > 0 ? writeAll(gather.get(), used) : std::error_code{};
}
