#include "ListingFormat.h"

#include "Cp1252.h"

#include <array>
#include <charconv>

namespace memotool {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char byte) {
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

// For each byte, the letter of its escape after the backslash ('x' for
// \xHH), or 0 for a byte that stands for itself.
constexpr std::array<char, 256> kEscapeOf = [] {
    std::array<char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = b >= 0x20 && b <= 0x7E ? 0 : 'x';
    table[std::size_t{'\r'}] = 'r';
    table[std::size_t{'\n'}] = 'n';
    table[std::size_t{'\t'}] = 't';
    table[std::size_t{'\\'}] = '\\';
    return table;
}();

void AppendEscaped(std::string& out, std::string_view bytes) {
    // Room for the worst case (every byte \xHH), written through a pointer
    // and cut back once: a listing of 10,000 memos spent most of its time
    // appending one byte at a time.
    const std::size_t start = out.size();
    out.resize(start + 4 * bytes.size());
    char* to = out.data() + start;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const char escape = kEscapeOf[byte];
        if (escape == 0) {
            *to++ = c;
            continue;
        }
        *to++ = '\\';
        *to++ = escape;
        if (escape == 'x') {
            *to++ = kHexDigits[byte >> 4];
            *to++ = kHexDigits[byte & 0x0F];
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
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
    for (const char c : bytes) {
        const char32_t ch = Cp1252ToUnicode(static_cast<unsigned char>(c));
        switch (ch) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            // Controls (C0, DEL and the C1 stand-ins) are escaped so the
            // listing stays readable in any terminal.
            if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
                out += "\\u00";
                AppendHexByte(out, static_cast<unsigned char>(ch));
            } else {
                AppendUtf8(out, ch);
            }
        }
    }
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
    for (const char c : bytes)
        AppendHexByte(out, static_cast<unsigned char>(c));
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
