// ListingChecks: what the text and json listing parsers share: a fault with
// its line, the checks every listed memo gets whatever the format, and the
// small readers of numbers and hex digits both use. Standard library only;
// nothing here throws but std::bad_alloc.
#pragma once

#include "ListingParser.h"

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace memotool {

// Memo numbers are for people and need not run in order; any positive int.
inline constexpr long long kLargestNumber = std::numeric_limits<int>::max();

// A listing fault: the line it lies on (from 1; 0 for none) and why.
struct ListingFault {
    std::size_t line = 0;
    std::string why;
};

// field in double quotes, escaped as dump escapes text, cut after 40 bytes.
std::string Quoted(std::string_view field);

// A decimal whole number, optionally with a minus sign, with nothing around
// it, from low to high: true with value.
bool ParseWhole(std::string_view field, long long low, long long high, long long& value);

// For each byte, its value as a hexadecimal digit (either case), or -1.
inline constexpr auto kHexValueOf = [] {
    std::array<signed char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[static_cast<std::size_t>(b)] =
            static_cast<signed char>(b >= '0' && b <= '9'   ? b - '0'
                                     : b >= 'a' && b <= 'f' ? b - 'a' + 10
                                     : b >= 'A' && b <= 'F' ? b - 'A' + 10
                                                            : -1);
    }
    return table;
}();

// The value of one hexadecimal digit (either case), or -1.
inline int HexValue(char c) {
    return kHexValueOf[static_cast<unsigned char>(c)];
}

// The checks every memo gets whatever the format: its length, its NUL-free
// bytes and the table's capacity (index is the memo's place, from 0). False
// with fault (at the memo's line) for the first broken.
bool CheckMemo(const ListedMemo& memo, std::size_t index, ListingFault& fault);

// False with fault when a listed length differs from the memo's bytes.
bool CheckLength(const ListedMemo& memo, long long length, ListingFault& fault);

}  // namespace memotool
