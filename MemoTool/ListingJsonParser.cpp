/*
 * Parses a json listing into ListedMemo records with a recursive reader over one string_view. A
 * single cursor at_ and a line counter line_ only move forward. Only SkipSpace advances line_, and
 * the count stays exact because strings refuse raw control characters. Every failing step records
 * its reason through Fail and returns false, so each caller passes false upward and Parse hands
 * out the stored fault. Each memo object is decoded, its "text" and "hex" are reconciled and its
 * length is checked, then CheckMemo tests it before it is kept.
 */
#include "ListingJsonParser.h"

#include "Cp1252.h"
#include "ListingFormat.h"
#include "MemoFileFormat.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace memotool {

namespace {

class JsonListing {
public:
    JsonListing(std::string_view text, std::size_t firstLine) : text_(text), line_(firstLine) {}

    // Trailing white space is allowed after the top value, but anything else fails. fault is
    // written only on failure, and memos may by then hold the memos kept before the fault.
    bool Parse(std::vector<ListedMemo>& memos, ListingFault& fault) {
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

    // Records why at the current line and returns false, so callers can write return Fail(...);
    // parsing stops at the first false.
    bool Fail(std::string why) {
        fault_ = {line_, std::move(why)};
        return false;
    }

    // Only space, tab, CR and LF count as white space, the same set TellListingFormat skips; each
    // LF moves line_ on.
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

    // The message names what was wanted and what stands at at_. Found passes one byte through
    // Quoted, so a tab there shows as \t.
    bool Expect(char c, const char* what) {
        if (Take(c)) return true;
        return Fail(std::string("expected ") + what + Found());
    }

    std::string Found() const {
        if (at_ >= text_.size()) return ", but the listing ends";
        return ", found " + Quoted(text_.substr(at_, 1));
    }

    // Two shapes are accepted: a bare array of memos, or an object whose "memos" key holds that
    // array beside other keys that are skipped. Key order is free, but "memos" may appear only
    // once; "{}" and an object without it both fail.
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
        // An empty array is allowed and adds nothing.
        if (Take(']')) return true;
        do {
            ListedMemo memo;
            if (!ParseMemo(memo)) return false;
            ListingFault fault;
            // memos.size() is this memo's place from 0, so CheckMemo can refuse a memo past the
            // table's capacity before it is stored.
            if (!CheckMemo(memo, memos.size(), fault)) {
                fault_ = fault;
                return false;
            }
            memos.push_back(std::move(memo));
        } while (Take(','));
        return Expect(']', "',' or ']'");
    }

    // memo.line is the line of the memo's opening brace, taken after white space, so faults found
    // after the closing brace still point at the memo. Unknown keys are skipped; each known key
    // may appear only once.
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
                // Marks a key as seen and fails if it already was; memo.hasId serves as the
                // identifier's seen flag.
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
                    // The range covers both readings of 16 bits, signed and unsigned. The cast
                    // below wraps negatives, so -1 is stored as 65535 and -32768 as 32768.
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
        // When both are given they must hold the same bytes; when only one is given, it alone
        // supplies the text.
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
        // The length is optional; when given, it is compared with the decoded bytes, not with the
        // characters of the "text" string.
        if (haveLength) {
            ListingFault fault;
            if (!CheckLength(memo, length, fault)) {
                fault_ = fault;
                return false;
            }
        }
        return true;
    }

    // Turns a key back into UTF-8 and then into the text format's escapes, so a key holding
    // control or non-ASCII characters shows as plain ASCII in a fault message.
    static std::string Ascii(const std::u32string& key) {
        std::string out;
        for (const char32_t ch : key)
            AppendUtf8(out, ch);
        std::string shown;
        AppendEscaped(shown, out);
        return shown;
    }

    // SkipNumber first consumes a whole JSON number, so "1.5" or "2e3" is taken in full and then
    // refused by ParseWhole with the allowed range in the message.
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

    // Each decoded character must map to one code page 1252 byte; the first one that does not
    // stops the parse.
    bool ParseCp1252(std::string& bytes) {
        std::u32string chars;
        if (!ParseString(chars)) return false;
        bytes.clear();
        for (const char32_t ch : chars) {
            const int byte = UnicodeToCp1252(ch);
            if (byte < 0) {
                // The code point is printed in uppercase hex, padded to four digits: 0x3A9 becomes
                // "3a9", then "3A9", then "U+03A9". Values of five or six digits get no padding.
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
        // Lead bytes 0xC0, 0xC1 and those from 0xF5 up are refused outright. least then refuses
        // overlong forms, and surrogates and values past 0x10FFFF are refused too. For example, C3
        // A9 gives (0x03 << 6) | 0x29 = 0xE9. at_ moves only on success.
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
            // The bounds test comes first, so a sequence cut off by the end of the text fails
            // instead of reading past it.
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

    // at_ moves past each digit as it is read and, on failure, stays at the offending byte; four
    // digits give 0 to 0xFFFF.
    bool ParseHex4(char32_t& unit) {
        unit = 0;
        for (int k = 0; k < 4; ++k, ++at_) {
            const int digit = at_ < text_.size() ? HexValue(text_[at_]) : -1;
            if (digit < 0) return Fail("\\u must be followed by four hexadecimal digits");
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    // Returns code points rather than bytes, so each caller chooses how to use them: as code page
    // 1252 bytes, as hex digits, or as a key to compare.
    bool ParseString(std::u32string& out) {
        out.clear();
        if (!Expect('"', "a string")) return false;
        const std::size_t start = at_;
        while (true) {
            if (at_ >= text_.size()) return Fail("a string is not closed");
            // The cap counts source bytes since the opening quote, escapes included, so an
            // overlong string is refused before it is read to its end.
            if (at_ - start > kMaxJsonString) return Fail(LongerThanAnyMemo("a string"));
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            // A raw LF let through here would also throw line_ off, since only SkipSpace counts
            // lines.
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
                // at_ is past the escape letter, so at_ - 2 spans the backslash and that letter.
                return Fail("unknown escape " + Quoted(text_.substr(at_ - 2, 2)) + " in a string");
            }
        }
    }

    // A JSON number at at_, consumed.
    bool SkipNumber() {
        // The number takes JSON's shape: an optional minus, then digits, then an optional fraction
        // and exponent that each need digits. On failure, at_ goes back to where the number began,
        // so Found quotes its first character.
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
        // Only the exact lowercase word is accepted; a word cut short by the end of the text fails
        // because substr comes up short.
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
        // The length test covers the whole value, nested parts included, and runs after the value
        // is skipped, since nothing is stored along the way.
        SkipSpace();
        const std::size_t start = at_;
        if (!SkipValueAt(depth)) return false;
        if (at_ - start > kMaxJsonString) return Fail(LongerThanAnyMemo("an ignored value"));
        return true;
    }

    bool SkipValueAt(int depth) {
        // depth counts the arrays and objects nested inside an ignored value, and more than 64
        // levels fail, which bounds the recursion through SkipValue. Anything that does not start
        // a string, word, array or object is tried as a number, so stray bytes fail with "expected
        // a value".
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

    // A view only: the caller's bytes must outlive the parser.
    std::string_view text_;
    std::size_t at_ = 0;  // never more than text_.size()
    // The current line, starting at firstLine.
    std::size_t line_;
    // Filled by Fail or by a copied check fault; Parse reads it only when parsing failed.
    ListingFault fault_;
};

}  // namespace

// firstLine is the number given to the json's first line, so fault lines count within the whole
// listing.
bool ParseJsonListing(std::string_view json, std::size_t firstLine, std::vector<ListedMemo>& memos,
                      ListingFault& fault) {
    return JsonListing(json, firstLine).Parse(memos, fault);
}

}  // namespace memotool
