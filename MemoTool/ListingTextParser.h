// ListingTextParser: reads the text and tsv forms of a listing
// (ListingParser.h says what they hold) into memos. Standard library only;
// never throws but std::bad_alloc.
#pragma once

#include "ListingChecks.h"
#include "ListingParser.h"

#include <string>
#include <string_view>
#include <vector>

namespace memotool {

// Parses a text or tsv listing (after its byte order mark, if any),
// appending its memos. False with fault at the first fault; listing is
// borrowed for the call only.
bool ParseTextListing(std::string_view listing, std::vector<ListedMemo>& memos,
                      ListingFault& fault);

// Undoes AppendEscaped: the bytes field stands for (replacing what bytes
// held). False with why for a bad escape, or for a byte that is not ASCII,
// with advice on how to write what it was meant to be.
bool Unescape(std::string_view field, std::string& bytes, std::string& why);

}  // namespace memotool
