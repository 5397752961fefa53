// ListingFormat: how dump shows memos, one record per memo, and the escapes
// that create reads back.
//
// text  one line per memo: "NUMBER\tIDENTIFIER\tLENGTH\tTEXT\n". NUMBER
//       counts from 1, IDENTIFIER is the stored 16 bits as the identifier log
//       shows them (signed), LENGTH the text's bytes. TEXT is ASCII: CR, LF,
//       tab and backslash become \r, \n, \t and \\, every other byte outside
//       0x20..0x7E becomes \xHH, so each line is one memo and its bytes can
//       be recovered exactly.
// tsv   a header line "number\tidentifier\tlength\ttext", then the text lines.
// json  {"count":N,"memos":[ then one object per line
//       {"number":1,"identifier":2595,"length":13,"text":"...","hex":"4d45..."},
//       and ]} on the last line. "text" is the bytes read as code page 1252,
//       in UTF-8 with JSON's escapes; "hex" the exact bytes.
//
// The Append functions add to a caller's buffer and keep nothing.
// Standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace memotool {

enum class ListingFormat { kText, kTsv, kJson };

// The first line of a tsv listing, with its line end.
inline constexpr std::string_view kTsvHeader = "number\tidentifier\tlength\ttext\n";

// Appends bytes with the text format's escapes.
void AppendEscaped(std::string& out, std::string_view bytes);

// Appends the text-format line of one memo.
void AppendTextRecord(std::string& out, int number, int16_t id, std::string_view bytes);

// Appends bytes as a JSON string (quotes included): code page 1252 read as
// UTF-8, with quote, backslash and every control character escaped.
void AppendJsonText(std::string& out, std::string_view bytes);

// Appends the json-format line of one memo; all but the `last` end with the
// comma that separates it from the next.
void AppendJsonRecord(std::string& out, int number, int16_t id, std::string_view bytes, bool last);

// What comes before the first memo and after the last in format, for a
// listing of count memos.
void AppendListingStart(std::string& out, ListingFormat format, int count);
void AppendListingEnd(std::string& out, ListingFormat format);

}  // namespace memotool
