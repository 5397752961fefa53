#include "ListingFormat.h"

#include "Cp1252.h"

#include <array>
#include <charconv>
#include <cstring>

namespace memotool {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// One byte's escape: the bytes written for it and their count. Eight bytes
// in all, so a writer copies the whole entry with one fixed-size copy and
// moves on by the count: no branch per byte.
struct Escape {
    char bytes[7];
    unsigned char count;
};
using EscapeTable = std::array<Escape, 256>;

constexpr Escape Written(std::string_view bytes) {
    Escape e{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        e.bytes[i] = bytes[i];
    e.count = static_cast<unsigned char>(bytes.size());
    return e;
}

constexpr Escape HexEscape(const char* prefix, unsigned char byte) {
    Escape e = Written(prefix);
    e.bytes[e.count++] = kHexDigits[byte >> 4];
    e.bytes[e.count++] = kHexDigits[byte & 0x0F];
    return e;
}

// The text format's: CR, LF, tab and backslash as \r \n \t \\, every
// other byte outside 0x20..0x7E as \xHH.
constexpr EscapeTable kTextEscapes = [] {
    EscapeTable table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char self[2] = {static_cast<char>(byte), '\0'};
        table[b] = byte >= 0x20 && byte <= 0x7E ? Written(std::string_view(self, 1))
                                                : HexEscape("\\x", byte);
    }
    table[std::size_t{'\r'}] = Written("\\r");
    table[std::size_t{'\n'}] = Written("\\n");
    table[std::size_t{'\t'}] = Written("\\t");
    table[std::size_t{'\\'}] = Written("\\\\");
    return table;
}();

// The json format's: each byte read as code page 1252, in UTF-8, with quote
// and backslash escaped, CR, LF and tab as \r \n \t, and other controls
// (C0, DEL and the C1 stand-ins) as \u00HH so the listing stays readable in
// any terminal.
const EscapeTable& JsonEscapes() {
    static const EscapeTable table = [] {
        EscapeTable t{};
        for (std::size_t b = 0; b < t.size(); ++b) {
            const char32_t ch = Cp1252ToUnicode(static_cast<unsigned char>(b));
            if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
                t[b] = HexEscape("\\u00", static_cast<unsigned char>(ch));
            } else {
                std::string utf8;
                AppendUtf8(utf8, ch);
                t[b] = Written(utf8);
            }
        }
        t[std::size_t{'"'}] = Written("\\\"");
        t[std::size_t{'\\'}] = Written("\\\\");
        t[std::size_t{'\r'}] = Written("\\r");
        t[std::size_t{'\n'}] = Written("\\n");
        t[std::size_t{'\t'}] = Written("\\t");
        return t;
    }();
    return table;
}

// Appends bytes through table: room for the worst case (every byte its
// longest escape, and the slack one whole entry's copy needs) made once,
// written through a pointer and cut back once.
void AppendThrough(std::string& out, std::string_view bytes, const EscapeTable& table,
                   std::size_t longest) {
    const std::size_t start = out.size();
    out.resize(start + longest * bytes.size() + sizeof(Escape));
    char* to = out.data() + start;
    for (const char c : bytes) {
        const Escape& e = table[static_cast<unsigned char>(c)];
        std::memcpy(to, e.bytes, sizeof e.bytes);
        to += e.count;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view bytes) {
    AppendThrough(out, bytes, kTextEscapes, 4);
}

void AppendTextRecord(std::string& out, int number, int16_t id, std::string_view bytes) {
    AppendNumber(out, number);
    out.push_back('\t');
    AppendNumber(out, id);
    out.push_back('\t');
    AppendNumber(out, static_cast<long long>(bytes.size()));
    out.push_back('\t');
    AppendEscaped(out, bytes);
    out.push_back('\n');
}

void AppendJsonText(std::string& out, std::string_view bytes) {
    out.push_back('"');
    AppendThrough(out, bytes, JsonEscapes(), 6);
    out.push_back('"');
}

void AppendJsonRecord(std::string& out, int number, int16_t id, std::string_view bytes, bool last) {
    out += "{\"number\":";
    AppendNumber(out, number);
    out += ",\"identifier\":";
    AppendNumber(out, id);
    out += ",\"length\":";
    AppendNumber(out, static_cast<long long>(bytes.size()));
    out += ",\"text\":";
    AppendJsonText(out, bytes);
    out += ",\"hex\":\"";
    const std::size_t start = out.size();
    out.resize(start + 2 * bytes.size());
    char* to = out.data() + start;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *to++ = kHexDigits[byte >> 4];
        *to++ = kHexDigits[byte & 0x0F];
    }
    out += last ? "\"}\n" : "\"},\n";
}

void AppendListingStart(std::string& out, ListingFormat format, int count) {
    switch (format) {
    case ListingFormat::kText:
        break;
    case ListingFormat::kTsv:
        out += kTsvHeader;
        break;
    case ListingFormat::kJson:
        out += "{\"count\":";
        AppendNumber(out, count);
        out += ",\"memos\":[\n";
        break;
    }
}

void AppendListingEnd(std::string& out, ListingFormat format) {
    if (format == ListingFormat::kJson) out += "]}\n";
}

}  // namespace memotool
