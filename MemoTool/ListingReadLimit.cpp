/*
 * Checks a listing block by block before it is parsed. Feed gathers the first bytes until a byte
 * order mark can be told, and Scan tells text from json once. Each later block then goes to the
 * text or the json scanner. These keep their counters between calls, so a line, string or run of
 * white space split across blocks is measured whole, and every failure names the line being read.
 */
#include "ListingReadLimit.h"

#include "ListingParser.h"
#include "MemoFileFormat.h"

#include <algorithm>
#include <cstring>

namespace memotool {

bool ListingReadLimit::Fail(const std::string& why, std::string& reason) const {
    reason = "line " + std::to_string(line_) + ": " + why;
    return false;
}

bool ListingReadLimit::Feed(std::string_view bytes, std::string& reason) {
    if (started_) return Scan(bytes, false, reason);
    // A byte order mark split between two blocks is still told as one.
    const std::size_t take = std::min(bytes.size(), kByteOrderMark.size() - head_.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (head_.size() < kByteOrderMark.size()) return true;
    started_ = true;
    // The head is scanned first, with fromStart set, so the format sign can see the mark; the rest
    // of the block follows in order.
    return Scan(head_, true, reason) && Scan(bytes, false, reason);
}

bool ListingReadLimit::Scan(std::string_view bytes, bool fromStart, std::string& reason) {
    if (kind_ == ListingKind::kNotYet) {
        const ListingFormatSign sign = TellListingFormat(bytes, fromStart);
        // The bytes before the sign are scanned as text, so line feeds in leading white space
        // still advance line_ and a long run of it still meets the line limit.
        if (!ScanText(bytes.substr(0, sign.at), reason)) return false;
        bytes.remove_prefix(sign.at);
        kind_ = sign.kind;
    }
    if (bytes.empty()) return true;
    return kind_ == ListingKind::kJson ? ScanJson(bytes, reason) : ScanText(bytes, reason);
}

bool ListingReadLimit::ScanText(std::string_view bytes, std::string& reason) {
    total_ += bytes.size();
    while (true) {
        const void* feed = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t gap =
            feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data())
                 : bytes.size();
        // lineBytes_ carries over when a block ends mid-line; a CR before the line feed counts
        // too, and kMaxListingLine leaves room for it.
        lineBytes_ += gap;
        if (lineBytes_ > kMaxListingLine) {
            return Fail("the line runs on for more than " + std::to_string(kMaxListingLine) +
                            " bytes, more than any memo's line can; is this a listing?",
                        reason);
        }
        if (feed == nullptr) return true;
        // A tsv header and 10,000 memo lines at most; the line after them
        // stops reading.
        if (line_ > static_cast<std::size_t>(memofile::kMaxCount) + 1) {
            return Fail("more than " + std::to_string(memofile::kMaxCount) +
                            " memos; a memo database holds at most " +
                            std::to_string(memofile::kMaxCount),
                        reason);
        }
        ++line_;
        lineBytes_ = 0;
        bytes.remove_prefix(gap + 1);
    }
}

bool ListingReadLimit::ScanJson(std::string_view bytes, std::string& reason) {
    // 10,000 of the longest memos in json, with room for the names and
    // numbers around each.
    constexpr unsigned long long kMaxJsonTotal =
        static_cast<unsigned long long>(memofile::kMaxCount) *
        (kMaxJsonString + 2ULL * 32767 + 256);
    // A quote ends a string only when no unpaired backslash precedes it; every byte, in a string
    // or not, counts towards total_.
    for (const char c : bytes) {
        if (++total_ > kMaxJsonTotal) {
            return Fail("the listing runs on for more than " + std::to_string(kMaxJsonTotal) +
                            " bytes, more than 10000 of the longest memos make",
                        reason);
        }
        if (inString_ && !escaped_ && c == '"') {
            inString_ = false;
        } else if (inString_) {
            // escaped_ marks the byte after an odd backslash: in \\" the second backslash clears
            // it, so the quote then closes the string.
            escaped_ = !escaped_ && c == '\\';
            if (++stringBytes_ > kMaxJsonString) {
                return Fail("a string runs on for more than " + std::to_string(kMaxJsonString) +
                                " bytes, longer than any memo needs",
                            reason);
            }
        } else if (c == '"') {
            inString_ = true;
            stringBytes_ = 0;
            spaceRun_ = 0;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (++spaceRun_ > kMaxListingLine) {
                return Fail("white space runs on for more than " + std::to_string(kMaxListingLine) +
                                " bytes",
                            reason);
            }
        } else {
            spaceRun_ = 0;
        }
        if (c == '\n') ++line_;
    }
    return true;
}

}  // namespace memotool
