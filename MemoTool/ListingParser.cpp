#include "ListingParser.h"

#include "Cp1252.h"
#include "ListingFormat.h"
#include "MemoFileFormat.h"

#include <charconv>
#include <limits>
#include <new>

namespace memotool {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Memo numbers are for people and need not run in order; any positive int.
constexpr long long kLargestNumber = std::numeric_limits<int>::max();

// A listing fault: the line it lies on and why.
struct Fault {
    std::size_t line = 0;
    std::string why;
};

std::string Quoted(std::string_view field) {
    std::string out = "\"";
    AppendEscaped(out, field.substr(0, 40));
    if (field.size() > 40) out += "...";
    return out + "\"";
}

// A decimal whole number, optionally signed, with nothing around it.
bool ParseWhole(std::string_view field, long long low, long long high, long long& value) {
    if (field.empty() || field.front() == '+') return false;
    const char* end = field.data() + field.size();
    const auto [ptr, error] = std::from_chars(field.data(), end, value);
    return error == std::errc{} && ptr == end && value >= low && value <= high;
}

constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The checks every memo gets whatever the format: its length, its NUL-free
// bytes and the table's capacity.
bool CheckMemo(const ListedMemo& memo, std::size_t index, Fault& fault) {
    fault.line = memo.line;
    if (index >= static_cast<std::size_t>(memofile::kMaxCount)) {
        fault.why = "more than " + std::to_string(memofile::kMaxCount) +
                    " memos; a memo database holds at most " + std::to_string(memofile::kMaxCount);
        return false;
    }
    if (memo.text.size() > memofile::kMaxTextLength) {
        fault.why = "the text has " + std::to_string(memo.text.size()) +
                    " bytes; a memo holds at most " + std::to_string(memofile::kMaxTextLength);
        return false;
    }
    if (memo.text.find('\0') != std::string::npos) {
        fault.why = "the text holds a NUL byte (\\x00), which would end the memo in the file";
        return false;
    }
    return true;
}

bool CheckLength(const ListedMemo& memo, long long length, Fault& fault) {
    if (static_cast<std::size_t>(length) != memo.text.size()) {
        fault = {memo.line, "the length says " + std::to_string(length) +
                                " bytes, but the text has " + std::to_string(memo.text.size())};
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// text and tsv

// Undoes AppendEscaped; false with why for a bad escape.
bool Unescape(std::string_view field, std::string& bytes, std::string& why) {
    bytes.clear();
    bytes.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            const auto byte = static_cast<unsigned char>(field[i]);
            if (byte >= 0x80) {
                char hex[3] = {kHex[byte >> 4], kHex[byte & 0x0F], '\0'};
                why = "byte " + std::to_string(i + 1) + " of the text, 0x" + hex +
                      ", is not ASCII; write it as \\x" + hex +
                      ", or use the json format, whose \"text\" takes UTF-8 characters";
                return false;
            }
            bytes.push_back(field[i]);
            continue;
        }
        if (++i == field.size()) {
            why = "the line ends in a lone backslash (write \\\\ for one)";
            return false;
        }
        switch (field[i]) {
        case 'r':
            bytes.push_back('\r');
            break;
        case 'n':
            bytes.push_back('\n');
            break;
        case 't':
            bytes.push_back('\t');
            break;
        case '\\':
            bytes.push_back('\\');
            break;
        case 'x': {
            const int high = i + 1 < field.size() ? HexValue(field[i + 1]) : -1;
            const int low = i + 2 < field.size() ? HexValue(field[i + 2]) : -1;
            if (high < 0 || low < 0) {
                why = "\\x must be followed by two hexadecimal digits";
                return false;
            }
            bytes.push_back(static_cast<char>(high * 16 + low));
            i += 2;
            break;
        }
        default:
            why = "unknown escape " + Quoted(field.substr(i - 1, 2)) +
                  " (the escapes are \\r \\n \\t \\\\ and \\xHH)";
            return false;
        }
    }
    return true;
}

bool ParseTextLine(std::string_view line, std::size_t lineNumber, ListedMemo& memo, Fault& fault) {
    fault.line = lineNumber;
    memo.line = lineNumber;
    std::string_view fields[3];
    std::string_view rest = line;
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
    memo.id = static_cast<uint16_t>(id);
    memo.hasId = !fields[1].empty();
    return fields[2].empty() || CheckLength(memo, length, fault);
}

bool ParseText(std::string_view listing, std::vector<ListedMemo>& memos, Fault& fault) {
    std::size_t lineNumber = 0;
    while (!listing.empty()) {
        ++lineNumber;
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

// ---------------------------------------------------------------------------
// json

class JsonListing {
public:
    JsonListing(std::string_view text, std::size_t firstLine) : text_(text), line_(firstLine) {}

    bool Parse(std::vector<ListedMemo>& memos, Fault& fault) {
        bool ok = ParseTop(memos);
        if (ok) {
            SkipSpace();
            if (at_ != text_.size()) ok = Fail("more after the end of the listing");
        }
        if (!ok) fault = fault_;
        return ok;
    }

private:
    // Nesting deeper than this is no listing of ours, and refusing it keeps
    // the parser's recursion bounded.
    static constexpr int kMaxDepth = 64;

    bool Fail(std::string why) {
        fault_ = {line_, std::move(why)};
        return false;
    }

    void SkipSpace() {
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
        }
    }

    // Skips white space and consumes c if it comes next.
    bool Take(char c) {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool Expect(char c, const char* what) {
        if (Take(c)) return true;
        return Fail(std::string("expected ") + what + Found());
    }

    std::string Found() const {
        if (at_ >= text_.size()) return ", but the listing ends";
        return ", found " + Quoted(text_.substr(at_, 1));
    }

    bool ParseTop(std::vector<ListedMemo>& memos) {
        SkipSpace();
        if (Take('[')) return ParseMemoArray(memos);
        if (!Expect('{', "'{' or '['")) return false;
        bool sawMemos = false;
        if (Take('}')) return Fail("the listing has no \"memos\" array");
        do {
            std::u32string key;
            if (!ParseString(key) || !Expect(':', "':'")) return false;
            if (key == U"memos") {
                if (sawMemos) return Fail("\"memos\" appears twice");
                sawMemos = true;
                if (!Expect('[', "'[' to open the memos")) return false;
                if (!ParseMemoArray(memos)) return false;
            } else if (!SkipValue(0)) {
                return false;
            }
        } while (Take(','));
        if (!Expect('}', "',' or '}'")) return false;
        return sawMemos || Fail("the listing has no \"memos\" array");
    }

    // After the '[': memo objects up to the ']'.
    bool ParseMemoArray(std::vector<ListedMemo>& memos) {
        if (Take(']')) return true;
        do {
            ListedMemo memo;
            if (!ParseMemo(memo)) return false;
            Fault fault;
            if (!CheckMemo(memo, memos.size(), fault)) {
                fault_ = fault;
                return false;
            }
            memos.push_back(std::move(memo));
        } while (Take(','));
        return Expect(']', "',' or ']'");
    }

    bool ParseMemo(ListedMemo& memo) {
        SkipSpace();
        memo.line = line_;
        if (!Expect('{', "'{' to open a memo")) return false;
        bool haveText = false, haveHex = false, haveLength = false, haveNumber = false;
        std::string fromText, fromHex;
        long long length = 0, number = 0, id = 0;
        if (!Take('}')) {
            do {
                std::u32string key;
                if (!ParseString(key) || !Expect(':', "':'")) return false;
                auto once = [&](bool& seen) {
                    if (seen) return Fail("a memo names \"" + Ascii(key) + "\" twice");
                    seen = true;
                    return true;
                };
                bool ok = true;
                if (key == U"text") {
                    ok = once(haveText) && ParseCp1252(fromText);
                } else if (key == U"hex") {
                    ok = once(haveHex) && ParseHex(fromHex);
                } else if (key == U"identifier") {
                    ok = once(memo.hasId) && ParseInteger("identifier", -32768, 65535, id);
                } else if (key == U"length") {
                    ok = once(haveLength) &&
                         ParseInteger("length", 0, static_cast<long long>(memofile::kMaxTextLength),
                                      length);
                } else if (key == U"number") {
                    ok = once(haveNumber) && ParseInteger("number", 1, kLargestNumber, number);
                } else {
                    ok = SkipValue(0);
                }
                if (!ok) return false;
            } while (Take(','));
            if (!Expect('}', "',' or '}'")) return false;
        }
        if (haveHex && haveText && fromHex != fromText) {
            fault_ = {memo.line, "the memo's \"text\" and \"hex\" disagree"};
            return false;
        }
        if (!haveHex && !haveText) {
            fault_ = {memo.line, "a memo needs \"text\" or \"hex\""};
            return false;
        }
        memo.text = haveHex ? std::move(fromHex) : std::move(fromText);
        memo.id = static_cast<uint16_t>(id);
        if (haveLength) {
            Fault fault;
            if (!CheckLength(memo, length, fault)) {
                fault_ = fault;
                return false;
            }
        }
        return true;
    }

    static std::string Ascii(const std::u32string& key) {
        std::string out;
        for (const char32_t ch : key)
            AppendUtf8(out, ch);
        std::string shown;
        AppendEscaped(shown, out);
        return shown;
    }

    bool ParseInteger(const char* what, long long low, long long high, long long& value) {
        SkipSpace();
        const std::size_t start = at_;
        if (!SkipNumber()) return false;
        const std::string_view field = text_.substr(start, at_ - start);
        if (!ParseWhole(field, low, high, value)) {
            return Fail(std::string("the ") + what + " " + Quoted(field) +
                        " is not a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
        }
        return true;
    }

    bool ParseCp1252(std::string& bytes) {
        std::u32string chars;
        if (!ParseString(chars)) return false;
        bytes.clear();
        for (const char32_t ch : chars) {
            const int byte = UnicodeToCp1252(ch);
            if (byte < 0) {
                char code[16];
                const auto end =
                    std::to_chars(code, code + sizeof code, static_cast<unsigned long>(ch), 16).ptr;
                std::string hex(code, end);
                for (char& c : hex)
                    c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
                return Fail("the character U+" +
                            std::string(4 - std::min<std::size_t>(4, hex.size()), '0') + hex +
                            " has no byte in code page 1252 (give the bytes in \"hex\")");
            }
            bytes.push_back(static_cast<char>(byte));
        }
        return true;
    }

    bool ParseHex(std::string& bytes) {
        std::u32string digits;
        if (!ParseString(digits)) return false;
        if (digits.size() % 2 != 0) return Fail("\"hex\" needs an even number of digits");
        bytes.clear();
        bytes.reserve(digits.size() / 2);
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int high = digits[i] < 0x80 ? HexValue(static_cast<char>(digits[i])) : -1;
            const int low = digits[i + 1] < 0x80 ? HexValue(static_cast<char>(digits[i + 1])) : -1;
            if (high < 0 || low < 0)
                return Fail("\"hex\" holds something other than hexadecimal digits");
            bytes.push_back(static_cast<char>(high * 16 + low));
        }
        return true;
    }

    // One UTF-8 character at at_ (already known not to be ASCII).
    bool DecodeUtf8(char32_t& ch) {
        const auto lead = static_cast<unsigned char>(text_[at_]);
        int extra = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, ch = lead & 0x1Fu, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, ch = lead & 0x0Fu, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, ch = lead & 0x07u, least = 0x10000;
        } else {
            return Fail("a string holds bytes that are not UTF-8");
        }
        for (int k = 1; k <= extra; ++k) {
            const std::size_t i = at_ + static_cast<std::size_t>(k);
            if (i >= text_.size() || (static_cast<unsigned char>(text_[i]) & 0xC0u) != 0x80u) {
                return Fail("a string holds bytes that are not UTF-8");
            }
            ch = (ch << 6) | (static_cast<unsigned char>(text_[i]) & 0x3Fu);
        }
        if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
            return Fail("a string holds bytes that are not UTF-8");
        }
        at_ += static_cast<std::size_t>(extra) + 1;
        return true;
    }

    bool ParseHex4(char32_t& unit) {
        unit = 0;
        for (int k = 0; k < 4; ++k, ++at_) {
            const int digit = at_ < text_.size() ? HexValue(text_[at_]) : -1;
            if (digit < 0) return Fail("\\u must be followed by four hexadecimal digits");
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    bool ParseString(std::u32string& out) {
        out.clear();
        if (!Expect('"', "a string")) return false;
        const std::size_t start = at_;
        while (true) {
            if (at_ >= text_.size()) return Fail("a string is not closed");
            if (at_ - start > kMaxJsonString) return Fail(LongerThanAnyMemo("a string"));
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail("a string holds a raw control character (escape it)");
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                char32_t ch = 0;
                if (!DecodeUtf8(ch)) return false;
                out.push_back(ch);
                continue;
            }
            ++at_;
            if (c != '\\') {
                out.push_back(static_cast<unsigned char>(c));
                continue;
            }
            if (at_ >= text_.size()) return Fail("a string is not closed");
            const char e = text_[at_++];
            switch (e) {
            case '"':
                out.push_back(U'"');
                break;
            case '\\':
                out.push_back(U'\\');
                break;
            case '/':
                out.push_back(U'/');
                break;
            case 'b':
                out.push_back(U'\b');
                break;
            case 'f':
                out.push_back(U'\f');
                break;
            case 'n':
                out.push_back(U'\n');
                break;
            case 'r':
                out.push_back(U'\r');
                break;
            case 't':
                out.push_back(U'\t');
                break;
            case 'u': {
                char32_t unit = 0;
                if (!ParseHex4(unit)) return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    if (at_ + 1 >= text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') {
                        return Fail("a \\u escape holds half of a surrogate pair");
                    }
                    at_ += 2;
                    if (!ParseHex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return Fail("a \\u escape holds half of a surrogate pair");
                    }
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    return Fail("a \\u escape holds half of a surrogate pair");
                }
                out.push_back(unit);
                break;
            }
            default:
                return Fail("unknown escape " + Quoted(text_.substr(at_ - 2, 2)) + " in a string");
            }
        }
    }

    // A JSON number at at_, consumed.
    bool SkipNumber() {
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            return at_ > from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        bool ok = digits();
        if (ok && at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            ok = digits();
        }
        if (ok && at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            ok = digits();
        }
        if (!ok) {
            at_ = start;
            return Fail("expected a value" + Found());
        }
        return true;
    }

    bool SkipWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return Fail("expected a value" + Found());
        at_ += word.size();
        return true;
    }

    static std::string LongerThanAnyMemo(const char* what) {
        return std::string(what) + " runs on for more than " + std::to_string(kMaxJsonString) +
               " bytes, longer than any memo needs";
    }

    // A value that is not a memo's is skipped, but no further than a memo's
    // longest string: what is skipped costs no memory, yet a listing that
    // holds one so long is no listing of ours.
    bool SkipValue(int depth) {
        SkipSpace();
        const std::size_t start = at_;
        if (!SkipValueAt(depth)) return false;
        if (at_ - start > kMaxJsonString) return Fail(LongerThanAnyMemo("an ignored value"));
        return true;
    }

    bool SkipValueAt(int depth) {
        if (depth > kMaxDepth) return Fail("values nest too deeply");
        if (at_ >= text_.size()) return Fail("expected a value, but the listing ends");
        std::u32string ignored;
        switch (text_[at_]) {
        case '"':
            return ParseString(ignored);
        case 't':
            return SkipWord("true");
        case 'f':
            return SkipWord("false");
        case 'n':
            return SkipWord("null");
        case '[':
            ++at_;
            if (Take(']')) return true;
            do {
                if (!SkipValue(depth + 1)) return false;
            } while (Take(','));
            return Expect(']', "',' or ']'");
        case '{':
            ++at_;
            if (Take('}')) return true;
            do {
                if (!ParseString(ignored) || !Expect(':', "':'") || !SkipValue(depth + 1))
                    return false;
            } while (Take(','));
            return Expect('}', "',' or '}'");
        default:
            return SkipNumber();
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;  // never more than text_.size()
    std::size_t line_;
    Fault fault_;
};

}  // namespace

bool ListingReadLimit::Fail(const std::string& why, std::string& reason) const {
    reason = "line " + std::to_string(line_) + ": " + why;
    return false;
}

bool ListingReadLimit::Feed(std::string_view bytes, std::string& reason) {
    // 10,000 of the longest memos in json, with room for the names and
    // numbers around each.
    constexpr unsigned long long kMaxJsonTotal =
        static_cast<unsigned long long>(memofile::kMaxCount) *
        (kMaxJsonString + 2ULL * 32767 + 256);
    for (const char c : bytes) {
        if (kind_ == Kind::kUnknown) {
            // Told as ParseListing tells it: by the first character that is
            // not white space or part of a byte order mark.
            const auto byte = static_cast<unsigned char>(c);
            const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
            const bool mark = total_ < 3 && (byte == 0xEF || byte == 0xBB || byte == 0xBF);
            if (!space && !mark) kind_ = c == '{' || c == '[' ? Kind::kJson : Kind::kText;
        }
        ++total_;
        if (kind_ == Kind::kJson) {
            if (total_ > kMaxJsonTotal) {
                return Fail("the listing runs on for more than " + std::to_string(kMaxJsonTotal) +
                                " bytes, more than 10000 of the longest memos make",
                            reason);
            }
            if (inString_) {
                if (!escaped_ && c == '"') {
                    inString_ = false;
                    continue;
                }
                escaped_ = !escaped_ && c == '\\';
                if (++stringBytes_ > kMaxJsonString) {
                    return Fail("a string runs on for more than " + std::to_string(kMaxJsonString) +
                                    " bytes, longer than any memo needs",
                                reason);
                }
            } else if (c == '"') {
                inString_ = true;
                stringBytes_ = 0;
                spaceRun_ = 0;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (++spaceRun_ > kMaxListingLine) {
                    return Fail("white space runs on for more than " +
                                    std::to_string(kMaxListingLine) + " bytes",
                                reason);
                }
            } else {
                spaceRun_ = 0;
            }
        } else if (c != '\n' && ++lineBytes_ > kMaxListingLine) {
            return Fail("the line runs on for more than " + std::to_string(kMaxListingLine) +
                            " bytes, more than any memo's line can; is this a listing?",
                        reason);
        }
        if (c == '\n') {
            // A tsv header and 10,000 memo lines at most; the line after
            // them stops reading.
            if (kind_ != Kind::kJson && line_ > static_cast<std::size_t>(memofile::kMaxCount) + 1) {
                return Fail("more than " + std::to_string(memofile::kMaxCount) +
                                " memos; a memo database holds at most " +
                                std::to_string(memofile::kMaxCount),
                            reason);
            }
            ++line_;
            lineBytes_ = 0;
        }
    }
    return true;
}

bool ParseListing(std::string_view listing, std::vector<ListedMemo>& memos, std::string& reason) {
    memos.clear();
    if (listing.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        listing.remove_prefix(kByteOrderMark.size());
    }
    // Told by the first character that is not white space.
    std::size_t lineOfFirst = 1;
    std::size_t first = 0;
    for (; first < listing.size(); ++first) {
        const char c = listing[first];
        if (c == '\n') {
            ++lineOfFirst;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            break;
        }
    }
    const bool json = first < listing.size() && (listing[first] == '{' || listing[first] == '[');
    Fault fault;
    bool ok = false;
    try {
        ok = json ? JsonListing(listing.substr(first), lineOfFirst).Parse(memos, fault)
                  : ParseText(listing, memos, fault);
    } catch (const std::bad_alloc&) {
        fault = {0, "not enough memory to read the listing"};
    }
    if (!ok) {
        memos.clear();
        reason =
            fault.line > 0 ? "line " + std::to_string(fault.line) + ": " + fault.why : fault.why;
    }
    return ok;
}

}  // namespace memotool
