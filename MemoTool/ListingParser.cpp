/*
 * Reads a whole listing into memos: it tells the format, hands the part after the format sign to
 * the json or text parser, and turns the first fault into the reason string. On any failure memos
 * is left empty, since the parsers append as they go.
 */
#include "ListingParser.h"

#include "ListingChecks.h"
#include "ListingFormatSign.h"
#include "ListingJsonParser.h"
#include "ListingTextParser.h"

#include <new>

namespace memotool {

bool ParseListing(std::string_view listing, std::vector<ListedMemo>& memos, std::string& reason) {
    memos.clear();
    const ListingFormatSign sign = TellListingFormat(listing, true);
    ListingFault fault;
    bool ok = false;
    try {
        ok = sign.kind == ListingKind::kJson
                 ? ParseJsonListing(listing.substr(sign.at), sign.lineFeeds + 1, memos, fault)
                 : ParseTextListing(listing.substr(sign.body), memos, fault);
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
