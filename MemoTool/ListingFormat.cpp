#include "ListingFormat.h"

#include "Cp1252.h"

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

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (byte >= 0x20 && byte <= 0x7E) {
                    out.push_back(c);
                } else {
                    out += "\\x";
                    AppendHexByte(out, byte);
                }
        }
    }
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
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += "\\n"; break;
            case U'\t': out += "\\t"; break;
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

void AppendJsonRecord(std::string& out, int number, int16_t id, std::string_view bytes,
                      bool last) {
    out += "{\"number\":";
    AppendNumber(out, number);
    out += ",\"identifier\":";
    AppendNumber(out, id);
    out += ",\"length\":";
    AppendNumber(out, static_cast<long long>(bytes.size()));
    out += ",\"text\":";
    AppendJsonText(out, bytes);
    out += ",\"hex\":\"";
    for (const char c : bytes) AppendHexByte(out, static_cast<unsigned char>(c));
    out += last ? "\"}\n" : "\"},\n";
}

void AppendListingStart(std::string& out, ListingFormat format, int count) {
    switch (format) {
        case ListingFormat::kText: break;
        case ListingFormat::kTsv: out += kTsvHeader; break;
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
