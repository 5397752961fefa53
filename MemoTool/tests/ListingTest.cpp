// The listing that dump writes and create reads: every byte survives both
// formats, and a listing that is not one is refused with the line at fault.
#include <gtest/gtest.h>

#include "ListingFormat.h"
#include "ListingParser.h"
#include "ListingReadLimit.h"
#include "ListingUtf16.h"

#include <string>
#include <vector>

using namespace memotool;
using namespace std::string_literals;

namespace {

// Every byte value but NUL, which no memo can hold.
std::string AllBytes() {
    // AllBytes returns 255 bytes, 0x01 through 0xFF in order. Bytes from 0x80 up are cast from
    // int; the stored byte values stay the same even where char is signed.
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

// EXPECT_TRUE rather than ASSERT, so a refused listing reports its reason and the test goes on
// with whatever ParseListing left in memos. Callers check the size before they index, where it
// matters.
std::vector<ListedMemo> Parsed(const std::string& listing) {
    std::vector<ListedMemo> memos;
    std::string reason;
    EXPECT_TRUE(ParseListing(listing, memos, reason)) << reason;
    return memos;
}

// The tsv listing is its start line followed by the very same records as the text listing. A tsv
// body line and a text line must therefore read alike.
TEST(ListingTest, EveryByteSurvivesEachFormat) {
    const std::string bytes = AllBytes();
    struct Case {
        const char* label;
        std::string listing;
    };
    std::string text, tsv, json;
    // The identifier is written as -32768 and read back as 0x8000, since a negative identifier
    // wraps into 16 bits: -32768 + 65536 = 32768.
    AppendTextRecord(text, 1, -32768, bytes);
    AppendTextRecord(text, 2, 151, "");
    AppendListingStart(tsv, ListingFormat::kTsv, 2);
    tsv += text;
    AppendListingStart(json, ListingFormat::kJson, 2);
    AppendJsonRecord(json, 1, -32768, bytes, false);
    AppendJsonRecord(json, 2, 151, "", true);
    AppendListingEnd(json, ListingFormat::kJson);
    // Each case is parsed on its own, so a fault in one format cannot hide behind another.
    for (const Case& c : {Case{"text", text}, Case{"tsv", tsv}, Case{"json", json}}) {
        SCOPED_TRACE(c.label);
        // One line per memo, whatever the memo holds; text is pure ASCII.
        if (c.listing != json) {
            // This applies only to text and tsv. All 255 bytes must come out as printable ASCII,
            // tab or newline. Where char is signed, a byte from 0x80 up is negative and fails the
            // 0x20 test, so it is caught too.
            for (const char ch : c.listing) {
                EXPECT_TRUE(ch == '\n' || ch == '\t' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
            }
        }
        // Only the first memo's hasId is checked; the second memo's is left unasserted.
        const std::vector<ListedMemo> memos = Parsed(c.listing);
        ASSERT_EQ(memos.size(), 2u);
        EXPECT_EQ(memos[0].text, bytes);
        EXPECT_EQ(memos[0].id, 0x8000);
        EXPECT_TRUE(memos[0].hasId);
        EXPECT_EQ(memos[1].text, "");
        EXPECT_EQ(memos[1].id, 151);
    }
}

// The listing opens with a UTF-8 byte order mark and spaces, and ends a line in CR LF. The members
// "note" and "number" must be skipped, nested values included.
TEST(ListingTest, JsonTextAloneIsReadAsCodePage1252) {
    // What a tester may write by hand: no hex, no identifier, other members,
    // UTF-8 and \u escapes (a surrogate pair included, refused below).
    const std::vector<ListedMemo> memos = Parsed(
        "\xEF\xBB\xBF  [ {\"text\": \"caf\xC3\xA9 \\u20ac\\r\\n\", \"note\": [1, {\"x\": null}], "
        "\"number\": 3},\r\n"
        "  {\"hex\": \"4142\", \"length\": 2, \"identifier\": 65535} ]\n");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0].text, "caf\xE9 \x80\r\n");
    EXPECT_FALSE(memos[0].hasId);
    EXPECT_EQ(memos[1].text, "AB");
    // The hex "4142" gives "AB", which agrees with "length": 2. The identifier 65535 is the top of
    // the range and reads as 0xFFFF.
    EXPECT_EQ(memos[1].id, 0xFFFF);
    // The second memo's object begins after the CR LF, so its line is 2. CR LF counts as one line
    // end.
    EXPECT_EQ(memos[1].line, 2u);
}

TEST(ListingTest, TextListingsTakeCrLfAndRawAscii) {
    const std::vector<ListedMemo> memos = Parsed("1\t7\t3\ta\tb\r\n2\t8\t2\t\\xE9\\\\\r\n");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0].text, "a\tb");
    EXPECT_EQ(memos[1].text, "\xE9\\");
}

// What a person editing a text listing by hand may write: the length and
// the identifier may be left empty, hex digits come in either case, and
// bytes that are not ASCII must be escaped.
TEST(ListingTest, HandEditedTextLines) {
    // When hasId is false, the case's id goes unchecked.
    struct Case {
        const char* label;
        std::string listing;
        std::string text;
        bool hasId;
        uint16_t id;
    };
    // The escape case counts decoded bytes: \r, \n and \x41 make three. In the tsv case, the
    // identifier -2 becomes 65536 - 2 = 65534.
    const std::vector<Case> cases = {
        {"length left out", "1\t151\t\tabc\n", "abc", true, 151},
        {"identifier left out", "1\t\t3\tabc\n", "abc", false, 0},
        {"both left out", "1\t\t\tabc\n", "abc", false, 0},
        {"both left out, escapes counted as bytes", "1\t\t\t\\r\\n\\x41\n", "\r\nA", false, 0},
        {"tsv, length left out", "number\tidentifier\tlength\ttext\n7\t-2\t\tx\n", "x", true,
         65534},
        {"upper-case hex digits", "1\t151\t2\t\\xE9\\xAB\n", "\xE9\xAB", true, 151},
        {"lower-case hex digits", "1\t151\t2\t\\xe9\\xab\n", "\xE9\xAB", true, 151},
        {"mixed-case hex digits", "1\t151\t1\t\\xeA\n", "\xEA", true, 151},
    };
    // ASSERT_EQ inside the loop ends the whole test at the first case that yields no single memo.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<ListedMemo> memos = Parsed(c.listing);
        ASSERT_EQ(memos.size(), 1u);
        EXPECT_EQ(memos[0].text, c.text);
        EXPECT_EQ(memos[0].hasId, c.hasId);
        if (c.hasId) {
            EXPECT_EQ(memos[0].id, c.id);
        }
    }
}

// JSON text is UTF-8: a character's shortest form only, no surrogates.
TEST(ListingTest, JsonTakesOnlyWellFormedUtf8) {
    // Well-formed UTF-8 for é and the euro sign maps to 0xE9 and 0x80.
    EXPECT_EQ(Parsed("[{\"text\": \"Caf\xC3\xA9 \xE2\x82\xAC\"}]")[0].text, "Caf\xE9 \x80");
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"overlong '/' in two bytes", "\xC0\xAF"},
        {"overlong 'A' in two bytes", "\xC1\x81"},
        {"overlong e acute in three bytes", "\xE0\x83\xA9"},
        {"overlong '/' in four bytes", "\xF0\x80\x80\xAF"},
        {"a surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"a lone continuation byte", "\x80"},
        {"a cut sequence", "\xE2\x82"},
    };
    for (const auto& [label, bytes] : bad) {
        SCOPED_TRACE(label);
        std::vector<ListedMemo> memos;
        std::string reason;
        EXPECT_FALSE(ParseListing("[{\"text\": \"" + bytes + "\"}]", memos, reason));
        EXPECT_EQ(reason, "line 1: a string holds bytes that are not UTF-8");
    }
}

// Reading stops at the first sign of something that is no listing; right
// at each limit it goes on.
TEST(ListingTest, ReadingStopsAtTheFirstLimitBroken) {
    // The lines hold memo numbers 1 to 10000 with empty identifier, length and text.
    // ListingReadLimit is fed raw bytes, so these lines count only toward the line limit.
    const std::string memoLines = [] {
        std::string lines;
        for (int i = 1; i <= 10000; ++i)
            lines += std::to_string(i) + "\t\t\t\n";
        return lines;
    }();
    struct Case {
        const char* label;
        std::string listing;
        std::string reason;  // "" for no limit broken
    };
    const std::vector<Case> cases = {
        {"the longest line", std::string(kMaxListingLine, 'a') + "\n", ""},
        {"one byte longer", std::string(kMaxListingLine + 1, 'a'),
         "line 1: the line runs on for more than 131100 bytes"},
        {"NUL bytes without end", std::string(kMaxListingLine + 1, '\0'),
         "line 1: the line runs on"},
        {"a long second line", "1\t\t\tx\n" + std::string(kMaxListingLine + 1, 'a'),
         "line 2: the line runs on"},
        {"10,000 memos and a tsv header", std::string(kTsvHeader) + memoLines, ""},
        {"a line after them", std::string(kTsvHeader) + memoLines + "x\n",
         "line 10002: more than 10000 memos"},
        {"empty lines without end", std::string(10002, '\n'), "line 10002: more than 10000 memos"},
        {"the longest json string", "[{\"text\": \"" + std::string(kMaxJsonString, 'a') + "\"}]",
         ""},
        {"one byte longer", "[{\"text\": \"" + std::string(kMaxJsonString + 1, 'a'),
         "line 1: a string runs on for more than 196634 bytes"},
        {"an escaped quote does not end it", "[{\"x\": \"\\\"" + std::string(kMaxJsonString, 'a'),
         "line 1: a string runs on"},
        {"white space without end", "\xEF\xBB\xBF[\n" + std::string(kMaxListingLine + 1, ' '),
         "line 2: white space runs on"},
    };
    // reason.rfind(c.reason, 0) == 0 checks that reason begins with c.reason. When c.reason is
    // empty this holds for any reason, so a passing case checks only ok.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Fed in pieces of every size, the verdict is the same.
        for (const std::size_t piece : {std::size_t{1} << 16, std::size_t{7}}) {
            ListingReadLimit limit;
            std::string reason;
            bool ok = true;
            for (std::size_t at = 0; ok && at < c.listing.size(); at += piece) {
                ok = limit.Feed(std::string_view(c.listing).substr(at, piece), reason);
            }
            EXPECT_EQ(ok, c.reason.empty());
            EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        }
    }
}

// A byte beyond ASCII in a text listing is refused with advice that
// works: the \xHH of the code page 1252 character meant, which for UTF-8
// bytes (an editor's é) is the character they spell, not their bytes.
TEST(ListingTest, BytesBeyondAsciiAreExplainedAsCodePage1252) {
    struct Case {
        const char* label;
        std::string text;
        std::string reason;  // after "line 1: "
    };
    // Byte positions count the text field as written, escapes undecoded. In "\\x41" followed by
    // the euro sign's three bytes, the escape takes bytes 1-4, so the euro sign is reported as
    // bytes 5-7.
    const std::vector<Case> cases = {
        {"UTF-8 e acute", "Caf\xC3\xA9",
         "bytes 4-5 of the text, 0xc3 0xa9, look like UTF-8 for \xC3\xA9; write it as \\xe9 (code "
         "page 1252), or use the json format, whose \"text\" takes UTF-8 characters"},
        {"UTF-8 euro sign", "\\x41\xE2\x82\xAC",
         "bytes 5-7 of the text, 0xe2 0x82 0xac, look like UTF-8 for \xE2\x82\xAC; write it as "
         "\\x80 (code page 1252)"},
        {"UTF-8 of a character code page 1252 lacks", "\xE5\xBC\xA0",
         "bytes 1-3 of the text, 0xe5 0xbc 0xa0, look like UTF-8 for \xE5\xBC\xA0 (U+5F20), "
         "which code page 1252 does not have"},
        {"code page 1252 e acute", "\xE9t\xE9",
         "byte 1 of the text, 0xe9, is not ASCII; write it "
         "as \\xe9 (the code page 1252 character \xC3\xA9), or use the json format"},
        {"half a UTF-8 character", "ab\xC3",
         "byte 3 of the text, 0xc3, is not ASCII; write it "
         "as \\xc3 (the code page 1252 character \xC3\x83)"},
        {"a byte without a character", "\x81",
         "byte 1 of the text, 0x81, is not ASCII; write it "
         "as \\x81, or use the json format"},
    };
    // Each text is wrapped as a line with an empty identifier and length. The refusal must
    // therefore come from the bytes themselves, not from a length that disagrees.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<ListedMemo> memos;
        std::string reason;
        EXPECT_FALSE(ParseListing("1\t\t\t" + c.text + "\n", memos, reason));
        EXPECT_EQ(reason.rfind("line 1: " + c.reason, 0), 0u) << reason;
    }
    // The advice, followed, stores the character.
    const std::vector<ListedMemo> memos = Parsed("1\t\t\tCaf\\xe9 \\x80\n");
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0].text, "Caf\xE9 \x80");
}

// UTF-16 with a byte order mark becomes the UTF-8 of the same characters,
// however the bytes are split between blocks; anything else passes as it is.
TEST(ListingTest, Utf16ListingsBecomeUtf8) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string text;  // "" with reason for a refusal
        std::string reason;
    };
    // Literals with embedded NUL bytes use the s suffix. A plain char array would end the
    // std::string at the first \0.
    const std::vector<Case> cases = {
        {"little-endian",
         "\xFF\xFE"
         "1\0\t\0\xE9\0\xAC\x20\n\0"s,
         "\xEF\xBB\xBF"
         "1\t\xC3\xA9\xE2\x82\xAC\n",
         ""},
        {"big-endian",
         "\xFE\xFF"
         "\0[\xD8\x3D\xDE\x00\0]"s,
         "\xEF\xBB\xBF[\xF0\x9F\x98\x80]", ""},
        {"UTF-8 as it is",
         "\xEF\xBB\xBF"
         "1\t\t\tx\n",
         "\xEF\xBB\xBF"
         "1\t\t\tx\n",
         ""},
        {"no mark", "\xFF", "\xFF", ""},
        {"a lone low surrogate",
         "\xFF\xFE"
         "a\0\n\0\x00\xDC"s,
         "",
         "line 2: the listing is UTF-16 (it begins with the byte order mark 0xff 0xfe), but it "
         "holds half of a surrogate pair"},
        {"a high surrogate at the end",
         "\xFF\xFE"
         "\x3D\xD8"s,
         "",
         "line 1: the listing is "
         "UTF-16 (it begins with the byte order mark 0xff 0xfe), but it ends in half of a "
         "surrogate pair; save it as UTF-8"},
        {"an odd byte at the end",
         "\xFE\xFF"
         "\0a\0"s,
         "", "but it ends in half a character"},
    };
    // Pieces of 1 and 3 bytes split the byte order mark, single characters and the surrogate pair
    // across Decode calls. The decoder must therefore hold half a character between calls.
    for (const Case& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
            SCOPED_TRACE(std::string(c.label) + ", pieces of " + std::to_string(piece));
            ListingUtf16 decoder;
            std::string text, reason;
            std::string_view part;
            bool ok = true;
            for (std::size_t at = 0; ok && at < c.bytes.size(); at += piece) {
                // Each part is appended straight after the call that set it, before the decoder is
                // called again.
                ok = decoder.Decode(std::string_view(c.bytes).substr(at, piece), part, reason);
                text.append(part);
            }
            if (ok) {
                // Finish runs only if every Decode succeeded. It adds any last output and refuses
                // a listing that ends inside a character or a pair.
                ok = decoder.Finish(part, reason);
                text.append(part);
            }
            EXPECT_EQ(ok, c.reason.empty()) << reason;
            if (ok)
                EXPECT_EQ(text, c.text);
            else
                EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

TEST(ListingTest, AnEmptyListingHoldsNoMemos) {
    for (const char* listing :
         {"", "number\tidentifier\tlength\ttext\n", "{\"memos\":[]}", " [ ] "}) {
        SCOPED_TRACE(listing);
        EXPECT_TRUE(Parsed(listing).empty());
    }
}

TEST(ListingTest, BadListingsNameTheLine) {
    const std::string good = "1\t151\t0\t\n";
    const std::string tooMany = [] {
        std::string listing;
        for (int i = 1; i <= 10001; ++i)
            listing += std::to_string(i) + "\t151\t0\t\n";
        return listing;
    }();
    struct Case {
        const char* label;
        std::string listing;
        std::string reason;
    };
    // "a line longer than any memo's" is "1\t\t\t" plus kMaxListingLine bytes, 4 more than
    // kMaxListingLine. The reason gives 131104, so kMaxListingLine is 131100, the figure the read
    // limit names.
    const std::vector<Case> cases = {
        {"empty line", good + "\n" + good, "line 2: empty line; every line holds one memo"},
        {"too few fields", good + "1\t151\t0",
         "line 2: expected NUMBER, IDENTIFIER, LENGTH and TEXT"},
        {"number 0", "0\t151\t0\t\n", "line 1: the memo number \"0\" is not a whole number from 1"},
        {"number with a sign", "+1\t151\t0\t\n", "line 1: the memo number \"+1\""},
        {"identifier too large", "1\t65536\t0\t\n",
         "line 1: the identifier \"65536\" is not a whole number from -32768 to 65535"},
        {"identifier not a number", "1\tx\t0\t\n", "line 1: the identifier \"x\""},
        {"length too large", "1\t151\t32768\t\n",
         "line 1: the length \"32768\" is not a whole number from 0 to 32767"},
        {"length disagrees", "1\t151\t2\tabc\n",
         "line 1: the length says 2 bytes, but the text has 3"},
        {"unknown escape", "1\t151\t2\t\\q\n", "line 1: unknown escape \"\\\\q\""},
        {"short hex escape", "1\t151\t1\t\\x4\n",
         "line 1: \\x must be followed by two hexadecimal digits"},
        {"lone backslash", "1\t151\t1\t\\\n", "line 1: the line ends in a lone backslash"},
        {"a NUL byte", good + good + "3\t151\t1\t\\x00\n", "line 3: the text holds a NUL byte"},
        {"a raw NUL byte", "1\t151\t1\t\0\n"s, "line 1: the text holds a NUL byte"},
        {"text longer than its length", "1\t151\t32767\t" + std::string(32768, 'a') + "\n",
         "line 1: the length says 32767 bytes, but the text has 32768"},
        {"json: text too long", "[\n{\"hex\": \"" + std::string(2 * 32768, 'a') + "\"}]",
         "line 2: the text has 32768 bytes; a memo holds at most 32767"},
        {"10,001 memos", tooMany, "line 10001: more than 10000 memos"},
        {"json: no memos", "{\"count\": 1}", "line 1: the listing has no \"memos\" array"},
        {"json: memos twice", "{\"memos\": [], \"memos\": []}", "\"memos\" appears twice"},
        {"json: unclosed", "[\n{\"text\": \"a\"},\n",
         "line 3: expected '{' to open a memo, but the listing ends"},
        {"json: trailing", "[]\n[]", "line 2: more after the end of the listing"},
        {"json: memo without bytes", "[\n{\"identifier\": 5}]",
         "line 2: a memo needs \"text\" or \"hex\""},
        {"json: text and hex disagree", "[{\"text\": \"a\", \"hex\": \"62\"}]",
         "line 1: the memo's \"text\" and \"hex\" disagree"},
        {"json: character outside the code page", "[{\"text\": \"\\u0100\"}]",
         "line 1: the character U+0100 has no byte in code page 1252"},
        {"json: a character beyond the BMP", "[{\"text\": \"\\ud83d\\ude00\"}]",
         "the character U+1F600 has no byte"},
        {"json: half a surrogate", "[{\"text\": \"\\ud83d\"}]", "half of a surrogate pair"},
        {"json: odd hex", "[{\"hex\": \"414\"}]", "\"hex\" needs an even number of digits"},
        {"json: hex not hex", "[{\"hex\": \"zz\"}]",
         "\"hex\" holds something other than hexadecimal digits"},
        {"json: fraction", "[{\"text\": \"a\", \"identifier\": 1.5}]",
         "the identifier \"1.5\" is not a whole number"},
        {"json: member twice", "[{\"text\": \"a\", \"text\": \"b\"}]",
         "a memo names \"text\" twice"},
        {"json: raw line end in a string", "[{\"text\": \"a\nb\"}]", "a raw control character"},
        {"json: bad UTF-8", "[{\"text\": \"\xC3(\"}]", "not UTF-8"},
        {"json: NUL through an escape", "[\n\n{\"text\": \"a\\u0000\"}]",
         "line 3: the text holds a NUL byte"},
        {"json: nesting",
         "[{\"x\": " + std::string(100, '[') + std::string(100, ']') + ", \"text\": \"\"}]",
         "values nest too deeply"},
        {"json: length disagrees", "[{\"text\": \"ab\", \"length\": 3}]",
         "the length says 3 bytes, but the text has 2"},
        {"a byte that is not ASCII", good + "2\t151\t\tCaf\xE9\n",
         "line 2: byte 4 of the text, 0xe9, is not ASCII; write it as \\xe9 (the code page 1252 "
         "character \xC3\xA9), or use the json format"},
        {"not ASCII in tsv", "number\tidentifier\tlength\ttext\n1\t151\t1\t\xE9\n",
         "line 2: byte 1 of the text, 0xe9, is not ASCII"},
        {"a line longer than any memo's", "1\t\t\t" + std::string(kMaxListingLine, 'a') + "\n",
         "line 1: the line has 131104 bytes, more than any memo's line can"},
        {"json: a string longer than any memo's",
         "[{\"hex\": \"" + std::string(kMaxJsonString + 1, 'a') + "\"}]",
         "line 1: a string runs on for more than 196634 bytes"},
        {"json: an ignored value longer than any memo's",
         "[{\"x\": [" +
             [] {
                 // There are kMaxJsonString / 4 = 49158 copies of four bytes, 196632 bytes in all.
                 // With "[", the 0 and "]" the value has 196635 bytes, one more than the 196634
                 // the reason names.
                 std::string many;
                 for (std::size_t i = 0; i < kMaxJsonString / 4; ++i)
                     many += "\"a\",";
                 return many;
             }() +
             "0], \"text\": \"\"}]",
         "line 1: an ignored value runs on for more than 196634 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // memos starts with one entry, so the check below shows that a refused listing leaves
        // memos empty, not holding earlier or partial content.
        std::vector<ListedMemo> memos{ListedMemo{}};
        std::string reason;
        EXPECT_FALSE(ParseListing(c.listing, memos, reason));
        // find, not a prefix check, so a case may give just part of the reason, such as a JSON
        // reason without its line number.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_TRUE(memos.empty());
    }
}

}  // namespace
