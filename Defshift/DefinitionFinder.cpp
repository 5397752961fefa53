#include "DefinitionFinder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace defshift {
namespace {

// Large reads keep the system-call count low on big headers; most lines are
// passed over with one memchr().
constexpr std::size_t kReadSize = std::size_t{128} * 1024;

// Where the scan of the current line stands.
enum class State {
    kCompare,   // comparing the line's first bytes with "#define NAME"
    kBoundary,  // all of "#define NAME" matched; the next byte decides
    kSkip,      // not a match: passing over the rest of the line
    kCollect,   // a match: keeping the line up to its line feed
};

// Splits a matched line (with its line feed, if any) into *found.
void TakeLine(std::string line, std::uint64_t line_start, Definition* found) {
    found->line_start = line_start;
    found->line_end.clear();
    if (!line.empty() && line.back() == '\n') {
        const bool crlf = line.size() >= 2 && line[line.size() - 2] == '\r';
        found->line_end = crlf ? "\r\n" : "\n";
        line.resize(line.size() - found->line_end.size());
    }
    found->content = std::move(line);
}

std::string TooLong(std::uint64_t line_number) {
    return "the definition on line " + std::to_string(line_number) + " is longer than " +
           std::to_string(kMaxDefinitionLine) + " bytes; such a line is refused";
}

// kFound, or kLineTooLong for a line longer than the tool takes.
FindResult Checked(const Definition& found, std::uint64_t line_number, std::string* error) {
    if (found.content.size() <= kMaxDefinitionLine) return FindResult::kFound;
    *error = TooLong(line_number);
    return FindResult::kLineTooLong;
}

}  // namespace

FindResult FindDefinition(ByteSource& source, std::string_view name, Definition* found,
                          std::string* error) {
    std::string pattern(kDirective);
    pattern.append(name);
    if (pattern.find('\n') != std::string::npos) return FindResult::kNotFound;

    // Left uninitialised: every byte used is read into it first.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
    State state = State::kCompare;
    std::size_t matched = 0;        // bytes of `pattern` matched on this line
    std::uint64_t offset = 0;       // header offset of buffer[0]
    std::uint64_t line_start = 0;   // header offset of the current line
    std::string line;               // the matched line, in kCollect
    std::uint64_t line_number = 1;  // of the current line, for messages

    for (;;) {
        std::size_t got = 0;
        if (!source.Read(buffer.get(), kReadSize, &got, error)) {
            return FindResult::kReadError;
        }
        if (got == 0) break;
        const char* data = buffer.get();
        std::size_t pos = 0;
        while (pos < got) {
            switch (state) {
            case State::kSkip: {
                const void* lf = std::memchr(data + pos, '\n', got - pos);
                if (lf == nullptr) {
                    pos = got;
                    break;
                }
                pos = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
                line_start = offset + pos;
                ++line_number;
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
                    TakeLine(std::move(line), line_start, found);
                    return Checked(*found, line_number, error);
                }
                // Without its line end (two bytes at most) the line is already
                // too long: stop keeping it.
                if (line.size() > kMaxDefinitionLine + 2) {
                    *error = TooLong(line_number);
                    return FindResult::kLineTooLong;
                }
                break;
            }
            }
        }
        offset += got;
    }
    // The end of the file also ends a name and a line.
    if (state == State::kBoundary) line = pattern;
    if (state == State::kBoundary || state == State::kCollect) {
        TakeLine(std::move(line), line_start, found);
        return Checked(*found, line_number, error);
    }
    return FindResult::kNotFound;
}

}  // namespace defshift
