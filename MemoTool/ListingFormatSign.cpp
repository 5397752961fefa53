/*
 * Finds where a listing's body starts and which kind it is by scanning past white space, counting
 * line feeds so a parser can number lines from the right one.
 */
#include "ListingFormatSign.h"

namespace memotool {

ListingFormatSign TellListingFormat(std::string_view bytes, bool fromStart) {
    ListingFormatSign sign;
    if (fromStart && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        sign.body = kByteOrderMark.size();
    for (sign.at = sign.body; sign.at < bytes.size(); ++sign.at) {
        const char c = bytes[sign.at];
        if (c == '\n') {
            ++sign.lineFeeds;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            sign.kind = c == '{' || c == '[' ? ListingKind::kJson : ListingKind::kText;
            break;
        }
    }
    return sign;
}

}  // namespace memotool
