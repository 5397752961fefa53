// Feeds arbitrary bytes to memotool's listing parser. An accepted listing
// must hold only memos a database can keep, and must read back to the same
// bytes and identifiers after dump writes it in text and in json; the limits
// that stop reading never stop what dump writes.
#include "ListingFormat.h"
#include "ListingParser.h"
#include "ListingReadLimit.h"
#include "MemoFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void RequireSame(const std::vector<memotool::ListedMemo>& a,
                 const std::vector<memotool::ListedMemo>& b) {
    Require(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        Require(a[i].text == b[i].text);
        Require(!a[i].hasId || a[i].id == b[i].id);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace memotool;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<ListedMemo> memos;
    std::string reason;
    if (!ParseListing(input, memos, reason)) {
        Require(memos.empty() && !reason.empty());
        return 0;
    }
    Require(memos.size() <= static_cast<std::size_t>(memofile::kMaxCount));
    for (const ListedMemo& memo : memos) {
        Require(memo.text.size() <= memofile::kMaxTextLength);
        Require(memo.text.find('\0') == std::string::npos);
    }

    std::string text;
    std::string json;
    AppendListingStart(json, ListingFormat::kJson, static_cast<int>(memos.size()));
    for (std::size_t i = 0; i < memos.size(); ++i) {
        const auto number = static_cast<int>(i + 1);
        const auto id = static_cast<int16_t>(memos[i].id);
        AppendTextRecord(text, number, id, memos[i].text);
        AppendJsonRecord(json, number, id, memos[i].text, i + 1 == memos.size());
    }
    AppendListingEnd(json, ListingFormat::kJson);
    for (const std::string* listing : {&text, &json}) {
        std::vector<ListedMemo> again;
        Require(ParseListing(*listing, again, reason));
        RequireSame(memos, again);
        // What dump writes is never stopped while it is read.
        ListingReadLimit limit;
        Require(limit.Feed(*listing, reason));
    }
    return 0;
}
