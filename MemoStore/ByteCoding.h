// ByteCoding: little-endian fixed-width integers to and from byte buffers.
//
// Files this program writes are little-endian whatever the machine, so every
// field is put together and taken apart one byte at a time; nothing here
// copies a struct or depends on the host's byte order or alignment.
//
// Every function works on a buffer the caller owns and has already checked to
// hold the field's width; none of them keeps a pointer.
#pragma once

#include <cstdint>

namespace bytecoding {

// Stores value in the 2 bytes at dst, low byte first.
inline void EncodeFixed16(char* dst, uint16_t value) {
    dst[0] = static_cast<char>(value & 0xFFu);
    dst[1] = static_cast<char>((value >> 8) & 0xFFu);
}

// Stores value in the 4 bytes at dst, low byte first.
inline void EncodeFixed32(char* dst, uint32_t value) {
    dst[0] = static_cast<char>(value & 0xFFu);
    dst[1] = static_cast<char>((value >> 8) & 0xFFu);
    dst[2] = static_cast<char>((value >> 16) & 0xFFu);
    dst[3] = static_cast<char>((value >> 24) & 0xFFu);
}

// The 2 bytes at src, low byte first.
inline uint16_t DecodeFixed16(const char* src) {
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The 4 bytes at src, low byte first.
inline uint32_t DecodeFixed32(const char* src) {
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Signed views of the same bytes: two's complement, as the file stores them.
inline int16_t DecodeSigned16(const char* src) {
    return static_cast<int16_t>(DecodeFixed16(src));
}
inline int32_t DecodeSigned32(const char* src) {
    return static_cast<int32_t>(DecodeFixed32(src));
}

}  // namespace bytecoding
