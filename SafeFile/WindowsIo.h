// WindowsIo: the small pieces both Windows files of the layer need to read
// and write a synchronous handle at an offset. Windows only.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// What one ReadFile or WriteFile call takes of size bytes (its count is a
// DWORD, and very large single calls fail on some systems).
inline DWORD IoChunk(std::size_t size) {
    return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
}

// A read or write of a synchronous handle at offset.
inline OVERLAPPED OverlappedAt(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}
