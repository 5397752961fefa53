// ListingParser: reads a dump listing (text, tsv or json; see ListingFormat.h)
// back into memo bytes and identifiers, for create.
//
// The format is told from the first character: '{' or '[' (after white space
// and a UTF-8 byte order mark) is json, anything else text; a text listing may
// begin with the tsv header line (ListingFormatSign.h). Line ends may be LF or
// CR LF. A listing saved as UTF-16 reaches the parser as UTF-8
// (ListingUtf16.h). The text and json forms are read by ListingTextParser.h
// and ListingJsonParser.h; ListingReadLimit.h stops a read that is no listing.
//
//  - text/tsv: every line is "NUMBER\tIDENTIFIER\tLENGTH\tTEXT". NUMBER is a
//    whole number from 1 (it is there for people: the memos are taken in the
//    order of the lines), IDENTIFIER from -32768 to 65535 (the stored 16 bits,
//    either way round), LENGTH must equal the number of bytes TEXT stands
//    for. IDENTIFIER and LENGTH may be left empty ("1\t\t\tHello"): the
//    length is then counted and the identifier computed, so a person who
//    edits a text need not count bytes. TEXT takes the escapes \r \n \t,
//    \\ and \xHH (either case); every other byte is itself, but must be ASCII:
//    a byte from 0x80 up is refused with its line, since the listing cannot
//    tell whether "\xC3\xA9" was typed as UTF-8 "e acute" or means those two
//    code page 1252 characters. Such bytes are written \xHH (e acute is \xe9),
//    or the json format gives the characters in UTF-8.
//  - json: an object whose "memos" array holds the memos, or that array
//    alone. Each memo is an object with "hex" (the exact bytes) and/or "text"
//    (characters of code page 1252); when both are there they must agree.
//    "identifier", "length" and "number" are optional and checked when
//    present, as for text; other members are ignored.
//
// A listing is refused, with the line where the fault lies, when it breaks
// these rules, holds more than 10,000 memos, a text longer than 32,767 bytes
// or a NUL byte (which would end the memo early in the file), a text line
// longer than kMaxListingLine, a json string longer than kMaxJsonString or an
// ignored json value longer than that. A listing with no memos is a good
// listing; whether it may replace a database is create's question.
// Standard library only; never throws for any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memotool {

struct ListedMemo {
    std::string text;  // the memo's bytes, without a NUL
    uint16_t id = 0;   // the listed identifier's 16 bits, when hasId
                       // (left out: the caller computes it)
    bool hasId = false;
    std::size_t line = 0;  // where the memo begins in the listing, from 1
};

// The longest text line a memo can need: its three numbers and tabs, then
// 32,767 bytes each written \xHH, and a CR LF.
inline constexpr std::size_t kMaxListingLine = 4 * 32767 + 32;
// The longest json string a memo can need: 32,767 bytes each written as a
// \u00HH escape. A "hex" string needs a third of it.
inline constexpr std::size_t kMaxJsonString = 6 * 32767 + 32;

// Parses listing into memos (replacing what memos held). Returns true on
// success; otherwise false with reason "line N: why" and memos emptied.
bool ParseListing(std::string_view listing, std::vector<ListedMemo>& memos, std::string& reason);

}  // namespace memotool
