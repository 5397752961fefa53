// ListingParser: reads a dump listing (text, tsv or json; see ListingFormat.h)
// back into memo bytes and identifiers, for create.
//
// The format is told from the first character: '{' or '[' (after white space
// and a UTF-8 byte order mark) is json, anything else text; a text listing may
// begin with the tsv header line. Line ends may be LF or CR LF.
//
//  - text/tsv: every line is "NUMBER\tIDENTIFIER\tLENGTH\tTEXT". NUMBER is a
//    whole number from 1 (it is there for people: the memos are taken in the
//    order of the lines), IDENTIFIER from -32768 to 65535 (the stored 16 bits,
//    either way round), LENGTH must equal the number of bytes TEXT stands
//    for. TEXT takes the escapes \r \n \t \\ and \xHH; every other byte is
//    itself.
//  - json: an object whose "memos" array holds the memos, or that array
//    alone. Each memo is an object with "hex" (the exact bytes) and/or "text"
//    (characters of code page 1252); when both are there they must agree.
//    "identifier", "length" and "number" are optional and checked when
//    present, as for text; other members are ignored.
//
// A listing is refused, with the line where the fault lies, when it breaks
// these rules, holds more than 10,000 memos, a text longer than 32,767 bytes
// or a NUL byte (which would end the memo early in the file).
// Standard library only; never throws for any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memotool {

struct ListedMemo {
    std::string text;       // the memo's bytes, without a NUL
    uint16_t id = 0;        // the listed identifier's 16 bits, when hasId
    bool hasId = false;
    std::size_t line = 0;   // where the memo begins in the listing, from 1
};

// Parses listing into memos (replacing what memos held). Returns true on
// success; otherwise false with reason "line N: why" and memos emptied.
bool ParseListing(std::string_view listing, std::vector<ListedMemo>& memos, std::string& reason);

}  // namespace memotool
