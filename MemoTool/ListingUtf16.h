// ListingUtf16: a listing saved as UTF-16 with a byte order mark, as Windows
// PowerShell 5.1's `>` and many Windows editors save text, read as the UTF-8
// listing of the same characters. What the listing may hold is then the same
// as for UTF-8: a text or tsv listing is ASCII with \xHH escapes, a json
// listing's "text" takes any character code page 1252 has. A listing without
// that mark is passed on as it is. Standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace memotool {

class ListingUtf16 {
public:
    // Takes the next bytes read and sets text to the same part of the
    // listing in UTF-8: bytes itself, unless the listing is UTF-16; then a
    // buffer of this object's, good until the next call. False with reason
    // ("line N: why") for UTF-16 that is not well formed.
    bool Decode(std::string_view bytes, std::string_view& text, std::string& reason);

    // After the last block: false with reason when the listing ends inside
    // a UTF-16 character (or a byte order mark could not yet be told, which
    // only a listing of one byte leaves: that byte is then set in text).
    bool Finish(std::string_view& text, std::string& reason);

    // Whether the listing was UTF-16 (once two bytes were decoded).
    bool IsUtf16() const { return order_ == Order::kLittleEndian || order_ == Order::kBigEndian; }

private:
    enum class Order { kNotYet, kNone, kLittleEndian, kBigEndian };
    bool DecodeUtf16(std::string_view bytes, std::string& reason);
    bool Fail(const std::string& why, std::string& reason) const;

    Order order_ = Order::kNotYet;
    std::string out_;
    char first_ = 0;              // the first byte, while the order is not yet told
    int pendingByte_ = -1;        // the first byte of a code unit split between blocks
    char32_t highSurrogate_ = 0;  // the first half of a pair split between code units
    std::size_t line_ = 1;
};

}  // namespace memotool
