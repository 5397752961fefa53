// ListingFormatSign: how a listing's form is told, the one rule the read
// limit (while reading) and the parser (on the whole listing) both follow:
// after a UTF-8 byte order mark at the very start, the first character that
// is not white space (space, tab, CR, LF) tells it: '{' or '[' is json,
// anything else text (or tsv, which is text with a header line).
// Standard library only.
#pragma once

#include <cstddef>
#include <string_view>

namespace memotool {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class ListingKind { kNotYet, kText, kJson };

struct ListingFormatSign {
    ListingKind kind = ListingKind::kNotYet;  // kNotYet: only white space so far
    std::size_t body = 0;                     // where the listing proper begins (after the mark)
    std::size_t at = 0;                       // the character that tells the kind, or the size
    std::size_t lineFeeds = 0;                // line feeds before it
};

// Looks for the sign in bytes, the listing's first bytes when fromStart (a
// byte order mark is then skipped), or later bytes that only white space
// came before.
ListingFormatSign TellListingFormat(std::string_view bytes, bool fromStart);

}  // namespace memotool
