#include "DefinitionFinder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace defshift {
namespace {

// Large reads keep the system-call count low on big headers. Lines that do
// not matter are passed over by searching the buffer for a line feed followed
// by "#define NAME", the only place a definition can start; only there is the
// line looked at.
constexpr std::size_t kReadSize = std::size_t{128} * 1024;

// Where the scan of the current line stands.
enum class State {
    kCompare,   // comparing the line's first bytes with "#define NAME"
    kBoundary,  // all of "#define NAME" matched; the next byte decides
    kSkip,      // not a match: searching for the next line that starts with it
    kCollect,   // a match: keeping the line up to its line feed
};

// Where needle first occurs in [from, end), or end. memmem where the C
// library has it; MinGW's has not, and there the standard library searches.
const char* Find(const char* from, const char* end, std::string_view needle) {
#ifdef _WIN32
    const char* at = std::search(from, end, needle.begin(), needle.end());
#else
    const void* found =
        memmem(from, static_cast<std::size_t>(end - from), needle.data(), needle.size());
    const char* at = found ? static_cast<const char*>(found) : end;
#endif
    return at;
}

// The line feeds in [from, end). Counted in blocks of a fixed size, which
// the compiler turns into vector compares: std::count's byte-by-byte loop
// cost the search seven instructions a byte, eight times the search itself.
std::uint64_t CountLineFeeds(const char* from, const char* end) {
    constexpr std::size_t kBlock = 64;  // at most 64 a block: fits a byte
    std::uint64_t count = 0;
    while (static_cast<std::size_t>(end - from) >= kBlock) {
        unsigned char block = 0;
        for (std::size_t k = 0; k < kBlock; ++k)
            block = static_cast<unsigned char>(block + (from[k] == '\n'));
        count += block;
        from += kBlock;
    }
    for (; from < end; ++from)
        count += *from == '\n' ? 1 : 0;
    return count;
}

// A matched line (with its line feed, if any) as a definition.
Definition TakeLine(std::string line, std::uint64_t lineStart) {
    Definition found;
    found.lineStart = lineStart;
    if (!line.empty() && line.back() == '\n') {
        const bool crlf = line.size() >= 2 && line[line.size() - 2] == '\r';
        found.lineEnd = crlf ? "\r\n" : "\n";
        line.resize(line.size() - found.lineEnd.size());
    }
    found.content = std::move(line);
    return found;
}

FoundConstant TooLong(std::uint64_t lineNumber) {
    return {FindResult::kLineTooLong,
            {},
            "the definition on line " + std::to_string(lineNumber) + " is longer than " +
                std::to_string(kMaxDefinitionLine) + " bytes; such a line is refused"};
}

// kFound, or kLineTooLong for a line longer than the tool takes.
FoundConstant Checked(Definition found, std::uint64_t lineNumber) {
    if (found.content.size() > kMaxDefinitionLine) return TooLong(lineNumber);
    return {FindResult::kFound, std::move(found), {}};
}

}  // namespace

FoundConstant FindConstant(ByteSource& source, std::string_view name) {
    std::string pattern(kDirective);
    pattern.append(name);
    if (pattern.find('\n') != std::string::npos) return {};

    // A definition after the first line follows a line feed.
    const std::string needle = "\n" + pattern;

    // Left uninitialised: every byte used is read into it first.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
    State state = State::kCompare;
    std::size_t matched = 0;       // bytes of `pattern` matched on this line
    std::uint64_t offset = 0;      // header offset of buffer[0]
    std::uint64_t lineStart = 0;   // header offset of the current line
    std::string line;              // the matched line, in kCollect
    std::uint64_t lineNumber = 1;  // of the current line, for messages

    for (;;) {
        std::size_t got = 0;
        if (FileStatus status = source.Read(buffer.get(), kReadSize, got); !status) {
            return {FindResult::kReadError, {}, std::move(status.message)};
        }
        if (got == 0) break;
        const char* data = buffer.get();
        std::size_t pos = 0;
        while (pos < got) {
            switch (state) {
            case State::kSkip: {
                // The next place the pattern starts a line, or else the last
                // line feed so near the end that a pattern split between
                // this read and the next may follow it. The line feeds passed
                // over are counted for the messages.
                const char* const from = data + pos;
                const char* const end = data + got;
                const char* at = Find(from, end, needle);
                if (at == end) {
                    const char* const tail =
                        end - std::min<std::size_t>(needle.size() - 1, got - pos);
                    at = std::find(std::make_reverse_iterator(end),
                                   std::make_reverse_iterator(tail), '\n')
                             .base();
                    if (at == tail) {
                        lineNumber += CountLineFeeds(from, end);
                        pos = got;
                        break;
                    }
                    --at;
                }
                lineNumber += CountLineFeeds(from, at + 1);
                pos = static_cast<std::size_t>(at - data) + 1;
                lineStart = offset + pos;
                matched = 0;
                state = State::kCompare;
                break;
            }
            case State::kCompare: {
                // The pattern holds no line feed, so a line that ends early
                // differs here and kSkip finds its line feed.
                const std::size_t n = std::min(pattern.size() - matched, got - pos);
                if (std::memcmp(data + pos, pattern.data() + matched, n) != 0) {
                    state = State::kSkip;
                    break;
                }
                matched += n;
                pos += n;
                if (matched == pattern.size()) state = State::kBoundary;
                break;
            }
            case State::kBoundary:
                if (data[pos] == '\n' || IsBlank(data[pos])) {
                    line = pattern;
                    state = State::kCollect;
                } else {
                    state = State::kSkip;  // a longer name: the search goes on
                }
                break;
            case State::kCollect: {
                const void* lf = std::memchr(data + pos, '\n', got - pos);
                const std::size_t end =
                    lf == nullptr
                        ? got
                        : static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
                line.append(data + pos, end - pos);
                pos = end;
                if (lf != nullptr) {
                    return Checked(TakeLine(std::move(line), lineStart), lineNumber);
                }
                // Without its line end (two bytes at most) the line is already
                // too long: stop keeping it.
                if (line.size() > kMaxDefinitionLine + 2) return TooLong(lineNumber);
                break;
            }
            }
        }
        offset += got;
    }
    // The end of the file also ends a name and a line.
    if (state == State::kBoundary) line = pattern;
    if (state == State::kBoundary || state == State::kCollect) {
        return Checked(TakeLine(std::move(line), lineStart), lineNumber);
    }
    return {};
}

}  // namespace defshift
