/*
 * Maps code-page bytes to Unicode characters and back, and encodes characters as UTF-8. Only bytes
 * 0x80..0x9F go through the 32-entry table; every other byte is its own code point, which is why
 * the reverse direction accepts those ranges directly before searching.
 */
#include "Cp1252.h"

#include <array>

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    // Subtracting 0x80 turns the byte into a table index, e.g. 0x85 reads entry 5.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80u];
    return byte;
}

int UnicodeToCp1252(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // Entry i maps back to byte 0x80 + i, so entry 5 gives 0x85.
        if (kHighControls[i] == ch) return static_cast<int>(0x80 + i);
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t ch) {
    auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (ch < 0x80) {
        put(ch);
    } else if (ch < 0x800) {
        // Worked example: U+00E9 gives 0xC3 then 0xA9.
        put(0xC0 | (ch >> 6));
        put(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        put(0xE0 | (ch >> 12));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    } else {
        put(0xF0 | (ch >> 18));
        put(0x80 | ((ch >> 12) & 0x3F));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    }
}
