/*
 * Turns the body of a text or tsv listing into memos. ParseTextListing cuts it into lines and
 * skips a tsv header, ParseTextLine splits each line into three number fields and TEXT, and
 * Unescape turns TEXT into memo bytes. A byte from 0x80 up stops the parse, and NotAscii explains
 * it, reading the bytes as UTF-8 where they spell a character so the advice can name its code page
 * 1252 byte. The first fault returns false with its line and reason.
 */
#include "ListingTextParser.h"

#include "Cp1252.h"
#include "ListingFormat.h"
#include "MemoFileFormat.h"

#include <cstring>

namespace memotool {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Two lower-case hex digits after "0x": 233 gives "0xe9"; callers that write \xHH drop the "0x".
std::string HexByte(unsigned char byte) {
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

// How many bytes the UTF-8 character at the start of bytes takes, with the
// character, or 0 when they are no well-formed UTF-8 character beyond ASCII.
std::size_t Utf8Character(std::string_view bytes, char32_t& ch) {
    // Lead bytes 0xC2-0xDF, 0xE0-0xEF and 0xF0-0xF4 start 2, 3 and 4 byte characters; 0xC0 and
    // 0xC1 could only spell overlong ASCII and return 0. Example: 0xC3 0xA9 gives 0x03, then (0x03
    // << 6) | 0x29 = 0xE9.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t size = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2, ch = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3, ch = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4, ch = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < size) return 0;
    for (std::size_t k = 1; k < size; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0u) != 0x80u) return 0;
        ch = (ch << 6) | (next & 0x3Fu);
    }
    // least refuses overlong forms such as 0xE0 0x80 0x80 (which gives 0); surrogates and values
    // past U+10FFFF are no characters.
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    return size;
}

// "é", or "U+0081" for a character no one can see.
std::string Shown(char32_t ch) {
    // U+0080 to U+009F are control characters, so they are shown by number, not as themselves.
    if (ch >= 0x80 && ch <= 0x9F) {
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
        return code;
    }
    std::string out;
    AppendUtf8(out, ch);
    return out;
}

// Why the byte at field[at] (not ASCII) is refused, and what to write
// instead. A memo holds code page 1252 bytes; a listing typed in an editor
// that saves UTF-8 holds é as 0xc3 0xa9, which would be stored as "Ã©" if
// taken byte for byte, so the advice names the code page 1252 byte of the
// character those bytes spell.
std::string NotAscii(std::string_view field, std::size_t at) {
    const std::string json = ", or use the json format, whose \"text\" takes UTF-8 characters";
    char32_t ch = 0;
    if (const std::size_t size = Utf8Character(field.substr(at), ch); size > 0) {
        std::string bytes;
        for (std::size_t k = 0; k < size; ++k)
            bytes += (k > 0 ? " " : "") + HexByte(static_cast<unsigned char>(field[at + k]));
        const std::string where = "bytes " + std::to_string(at + 1) + "-" +
                                  std::to_string(at + size) + " of the text, " + bytes +
                                  ", look like UTF-8 for " + Shown(ch);
        // UnicodeToCp1252 gives a negative number for a character code page 1252 lacks, which
        // leaves only the \xHH advice.
        const int byte = UnicodeToCp1252(ch);
        if (byte < 0) {
            char code[12];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
            return where + " (" + code +
                   "), which code page 1252 does not have; a memo holds code page 1252 "
                   "bytes, each written \\xHH here";
        }
        const std::string hex = HexByte(static_cast<unsigned char>(byte)).substr(2);
        return where + "; write it as \\x" + hex + " (code page 1252)" + json;
    }
    // Not UTF-8: the byte is reported alone, and named as a character only when code page 1252
    // maps it to U+00A0 or above.
    const auto byte = static_cast<unsigned char>(field[at]);
    const std::string hex = HexByte(byte).substr(2);
    const char32_t meant = Cp1252ToUnicode(byte);
    return "byte " + std::to_string(at + 1) + " of the text, 0x" + hex +
           ", is not ASCII; write it as \\x" + hex +
           (meant >= 0xA0 ? " (the code page 1252 character " + Shown(meant) + ")" : "") + json;
}

bool ParseTextLine(std::string_view line, std::size_t lineNumber, ListedMemo& memo,
                   ListingFault& fault) {
    // Set first so that every fault below, Unescape's included, carries this line.
    fault.line = lineNumber;
    memo.line = lineNumber;
    std::string_view fields[3];
    std::string_view rest = line;
    // Only three tabs are looked for; TEXT is the rest of the line, so further tabs in it are kept
    // as bytes.
    for (std::string_view& field : fields) {
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) {
            fault.why = line.empty()
                            ? "empty line; every line holds one memo"
                            : "expected NUMBER, IDENTIFIER, LENGTH and TEXT separated by tabs";
            return false;
        }
        field = rest.substr(0, tab);
        rest.remove_prefix(tab + 1);
    }
    long long number = 0;
    if (!ParseWhole(fields[0], 1, kLargestNumber, number)) {
        fault.why = "the memo number " + Quoted(fields[0]) + " is not a whole number from 1";
        return false;
    }
    // An empty identifier or length is left for the program to work out.
    long long id = 0;
    if (!fields[1].empty() && !ParseWhole(fields[1], -32768, 65535, id)) {
        fault.why = "the identifier " + Quoted(fields[1]) +
                    " is not a whole number from -32768 to 65535 (or empty, to compute it)";
        return false;
    }
    long long length = 0;
    if (!fields[2].empty() &&
        !ParseWhole(fields[2], 0, static_cast<long long>(memofile::kMaxTextLength), length)) {
        fault.why = "the length " + Quoted(fields[2]) + " is not a whole number from 0 to " +
                    std::to_string(memofile::kMaxTextLength) + " (or empty, to count it)";
        return false;
    }
    if (!Unescape(rest, memo.text, fault.why)) return false;
    // The cast keeps the 16 bits, so -1 and 65535 both store 0xFFFF.
    memo.id = static_cast<uint16_t>(id);
    memo.hasId = !fields[1].empty();
    return fields[2].empty() || CheckLength(memo, length, fault);
}

}  // namespace

bool Unescape(std::string_view field, std::string& bytes, std::string& why) {
    // Never longer than the field: sized once, written through a pointer,
    // cut back at the end.
    bytes.resize(field.size());
    // Every escape shrinks: \xHH is four bytes for one, and the others are two for one.
    char* const first = bytes.data();
    char* to = first;
    const char* const data = field.data();
    const std::size_t size = field.size();
    std::size_t i = 0;
    while (i < size) {
        // The run up to the next backslash, each byte checked to be ASCII
        // on the way (one test for the whole run).
        unsigned char high = 0;
        const std::size_t start = i;
        while (i < size && data[i] != '\\') {
            high |= static_cast<unsigned char>(data[i]);
            *to++ = data[i++];
        }
        // high ORs every byte of the run, so bit 7 set means some byte was 0x80 or more; the scan
        // below finds the first, which lies between start and i.
        if (high >= 0x80) {
            std::size_t at = start;
            while (static_cast<unsigned char>(data[at]) < 0x80)
                ++at;
            why = NotAscii(field, at);
            return false;
        }
        if (i == size) break;
        // A backslash as the field's last byte has nothing to escape.
        if (++i == size) {
            why = "the line ends in a lone backslash (write \\\\ for one)";
            return false;
        }
        switch (data[i++]) {
        case 'r':
            *to++ = '\r';
            break;
        case 'n':
            *to++ = '\n';
            break;
        case 't':
            *to++ = '\t';
            break;
        case '\\':
            *to++ = '\\';
            break;
        case 'x': {
            const int high4 = i < size ? HexValue(data[i]) : -1;
            const int low4 = i + 1 < size ? HexValue(data[i + 1]) : -1;
            // Example: \x4A gives 4 * 16 + 10 = 74, the byte 'J'; \x00 is taken here like any
            // other byte.
            if (high4 < 0 || low4 < 0) {
                why = "\\x must be followed by two hexadecimal digits";
                return false;
            }
            *to++ = static_cast<char>(high4 * 16 + low4);
            i += 2;
            break;
        }
        default:
            // i has passed the escape letter, so i - 2 points at its backslash.
            why = "unknown escape " + Quoted(field.substr(i - 2, 2)) +
                  " (the escapes are \\r \\n \\t \\\\ and \\xHH)";
            return false;
        }
    }
    bytes.resize(static_cast<std::size_t>(to - first));
    return true;
}

bool ParseTextListing(std::string_view listing, std::vector<ListedMemo>& memos,
                      ListingFault& fault) {
    std::size_t lineNumber = 0;
    while (!listing.empty()) {
        ++lineNumber;
        // A final line feed leaves listing empty, so it adds no empty line; a blank line in the
        // middle is parsed and refused as empty.
        const std::size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxListingLine) {
            fault = {lineNumber, "the line has " + std::to_string(line.size()) +
                                     " bytes, more than any memo's line can (" +
                                     std::to_string(kMaxListingLine) + ")"};
            return false;
        }
        if (lineNumber == 1 && line == kTsvHeader.substr(0, kTsvHeader.size() - 1)) continue;
        ListedMemo memo;
        if (!ParseTextLine(line, lineNumber, memo, fault) ||
            !CheckMemo(memo, memos.size(), fault)) {
            return false;
        }
        memos.push_back(std::move(memo));
    }
    return true;
}

}  // namespace memotool
