/*
 * Shared checks for listed memos. Quoted shapes a field for a fault message, and ParseWhole reads
 * a bounded decimal. CheckMemo and CheckLength each test one parsed memo, filling a ListingFault
 * with its line and reason on the first failure.
 */
#include "ListingChecks.h"

#include "ListingFormat.h"
#include "MemoFileFormat.h"

#include <charconv>

namespace memotool {

// The cut comes before escaping, so the 40 counts raw bytes: a 41-byte field shows its first 40
// bytes, escaped, then "...".
std::string Quoted(std::string_view field) {
    std::string out = "\"";
    AppendEscaped(out, field.substr(0, 40));
    if (field.size() > 40) out += "...";
    return out + "\"";
}

// A decimal whole number, optionally signed, with nothing around it.
bool ParseWhole(std::string_view field, long long low, long long high, long long& value) {
    // from_chars takes a leading minus but not a plus, so "+5" is turned away here; an empty field
    // is too.
    if (field.empty() || field.front() == '+') return false;
    const char* end = field.data() + field.size();
    const auto [ptr, error] = std::from_chars(field.data(), end, value);
    // ptr == end refuses trailing bytes such as "12x", and a value too big for long long comes
    // back as an error.
    return error == std::errc{} && ptr == end && value >= low && value <= high;
}

// The checks every memo gets whatever the format: its length, its NUL-free
// bytes and the table's capacity.
bool CheckMemo(const ListedMemo& memo, std::size_t index, ListingFault& fault) {
    fault.line = memo.line;
    // Capacity is tested first: index counts from 0, so index kMaxCount is one memo too many.
    if (index >= static_cast<std::size_t>(memofile::kMaxCount)) {
        fault.why = "more than " + std::to_string(memofile::kMaxCount) +
                    " memos; a memo database holds at most " + std::to_string(memofile::kMaxCount);
        return false;
    }
    if (memo.text.size() > memofile::kMaxTextLength) {
        fault.why = "the text has " + std::to_string(memo.text.size()) +
                    " bytes; a memo holds at most " + std::to_string(memofile::kMaxTextLength);
        return false;
    }
    if (memo.text.find('\0') != std::string::npos) {
        fault.why = "the text holds a NUL byte (\\x00), which would end the memo in the file";
        return false;
    }
    return true;
}

bool CheckLength(const ListedMemo& memo, long long length, ListingFault& fault) {
    if (static_cast<std::size_t>(length) != memo.text.size()) {
        fault = {memo.line, "the length says " + std::to_string(length) +
                                " bytes, but the text has " + std::to_string(memo.text.size())};
        return false;
    }
    return true;
}

}  // namespace memotool
