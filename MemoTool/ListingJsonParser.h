// ListingJsonParser: reads the json form of a listing (ListingParser.h says
// what it holds) into memos. Standard library only; never throws but
// std::bad_alloc.
#pragma once

#include "ListingChecks.h"
#include "ListingParser.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace memotool {

// Parses json, which begins at its first '{' or '[' on line firstLine of
// the listing, appending its memos. False with fault at the first fault;
// json is borrowed for the call only.
bool ParseJsonListing(std::string_view json, std::size_t firstLine, std::vector<ListedMemo>& memos,
                      ListingFault& fault);

}  // namespace memotool
