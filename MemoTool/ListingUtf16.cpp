/*
 * Turns a listing read in blocks from UTF-16 into UTF-8. Decode tells the byte order from the
 * first two bytes, holding back a lone first byte when a block holds only one. It then hands every
 * later block of a UTF-16 listing to DecodeUtf16, while any other listing passes through
 * unchanged. A code unit or surrogate pair split between blocks waits in pendingByte_ or
 * highSurrogate_, and Finish, after the last block, refuses what is still waiting.
 */
#include "ListingUtf16.h"

#include "Cp1252.h"

namespace memotool {

bool ListingUtf16::Fail(const std::string& why, std::string& reason) const {
    reason = "line " + std::to_string(line_) + ": the listing is UTF-16 (it begins with the " +
             "byte order mark " + (order_ == Order::kLittleEndian ? "0xff 0xfe" : "0xfe 0xff") +
             "), but " + why + "; save it as UTF-8 (PowerShell: Out-File -Encoding utf8)";
    return false;
}

bool ListingUtf16::Decode(std::string_view bytes, std::string_view& text, std::string& reason) {
    text = {};
    if (bytes.empty()) return true;
    if (order_ == Order::kNotYet) {
        if (pendingByte_ < 0 && bytes.size() == 1) {
            // Two bytes tell the mark; keep the first for the next block.
            first_ = bytes[0];
            pendingByte_ = static_cast<unsigned char>(bytes[0]);
            return true;
        }
        const auto a = static_cast<unsigned char>(pendingByte_ >= 0 ? first_ : bytes[0]);
        const auto b = static_cast<unsigned char>(pendingByte_ >= 0 ? bytes[0] : bytes[1]);
        order_ = a == 0xFF && b == 0xFE   ? Order::kLittleEndian
                 : a == 0xFE && b == 0xFF ? Order::kBigEndian
                                          : Order::kNone;
        if (order_ == Order::kNone && pendingByte_ >= 0) {
            // The byte kept back goes out before the rest.
            pendingByte_ = -1;
            out_.assign(1, first_);
            out_.append(bytes);
            text = out_;
            return true;
        }
    }
    if (order_ == Order::kNone) {
        text = bytes;
        return true;
    }
    out_.clear();
    // The mark is decoded with the rest, a first byte kept back being paired with this block's
    // first: 0xFF 0xFE little endian is the unit 0xFEFF, which comes out as the UTF-8 byte order
    // mark.
    if (!DecodeUtf16(bytes, reason)) return false;
    text = out_;
    return true;
}

bool ListingUtf16::DecodeUtf16(std::string_view bytes, std::string& reason) {
    // Each two-byte unit gives at most three UTF-8 bytes, hence half as much again.
    out_.reserve(bytes.size() * 3 / 2 + 4);
    std::size_t i = 0;
    while (true) {
        unsigned a = 0, b = 0;
        if (pendingByte_ >= 0) {
            if (i >= bytes.size()) return true;
            a = static_cast<unsigned>(pendingByte_);
            b = static_cast<unsigned char>(bytes[i++]);
            pendingByte_ = -1;
        } else if (i + 1 < bytes.size()) {
            a = static_cast<unsigned char>(bytes[i]);
            b = static_cast<unsigned char>(bytes[i + 1]);
            i += 2;
        } else {
            if (i < bytes.size()) pendingByte_ = static_cast<unsigned char>(bytes[i]);
            return true;
        }
        // Little endian: bytes 0x41 0x00 make 0x0041.
        const char32_t unit = order_ == Order::kLittleEndian ? a | b << 8 : a << 8 | b;
        if (highSurrogate_ != 0) {
            if (unit < 0xDC00 || unit > 0xDFFF)
                return Fail("it holds half of a surrogate pair", reason);
            // Example: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out_, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
            highSurrogate_ = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return Fail("it holds half of a surrogate pair", reason);
        } else {
            AppendUtf8(out_, unit);
            // Only a line feed outside a pair advances line_, which Fail's message reports.
            if (unit == U'\n') ++line_;
        }
    }
}

bool ListingUtf16::Finish(std::string_view& text, std::string& reason) {
    text = {};
    if (order_ == Order::kNotYet && pendingByte_ >= 0) {
        // A listing of one byte: nothing to decode.
        order_ = Order::kNone;
        pendingByte_ = -1;
        out_.assign(1, first_);
        text = out_;
        return true;
    }
    // A listing that was not UTF-16, or had no bytes, has nothing left to refuse.
    if (!IsUtf16()) return true;
    if (pendingByte_ >= 0)
        return Fail("it ends in half a character (an odd number of bytes)", reason);
    if (highSurrogate_ != 0) return Fail("it ends in half of a surrogate pair", reason);
    return true;
}

}  // namespace memotool
