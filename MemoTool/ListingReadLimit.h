// ListingReadLimit: watches a listing while it is read, block by block, so
// that reading stops at the first sign that it is no listing of at most
// 10,000 memos: a text line longer than kMaxListingLine, more than 10,000
// memo lines, a json string longer than kMaxJsonString, a run of white space
// as long, or more json than 10,000 of the longest memos make.
// `memotool create /dev/zero` then stops after kMaxListingLine bytes
// instead of reading until memory runs out. Standard library only.
#pragma once

#include "ListingFormatSign.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace memotool {

class ListingReadLimit {
public:
    // Looks at the next bytes of the listing. False with reason ("line N:
    // why") at the first limit broken; the caller stops reading.
    bool Feed(std::string_view bytes, std::string& reason);

private:
    bool Scan(std::string_view bytes, bool fromStart, std::string& reason);
    // A text listing's lines are measured from one line feed to the next.
    bool ScanText(std::string_view bytes, std::string& reason);
    bool ScanJson(std::string_view bytes, std::string& reason);
    bool Fail(const std::string& why, std::string& reason) const;

    std::string head_;  // the first bytes, until a byte order mark can be told
    bool started_ = false;
    ListingKind kind_ = ListingKind::kNotYet;  // white space until told: read as text
    std::size_t line_ = 1;                     // the line being read
    std::size_t lineBytes_ = 0;                // text: bytes of it so far
    std::size_t spaceRun_ = 0;                 // json: white space since the last token
    std::size_t stringBytes_ = 0;              // json: bytes of the open string
    bool inString_ = false;
    bool escaped_ = false;
    unsigned long long total_ = 0;  // every byte so far
};

}  // namespace memotool
