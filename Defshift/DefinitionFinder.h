// Finding the definition line of a constant in a C header. Standard library
// only; the bytes come through ByteSource so that tests and the fuzz target can
// feed them from memory in pieces of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FileStatus.h"

namespace defshift {

// What a definition line starts with, at its very first byte.
inline constexpr std::string_view kDirective = "#define ";

// White space inside a line: what ends a name on a definition line and what
// stands between name and value. A line feed ends the line instead.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// A sequential reader of the header's bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads the next bytes, at most `capacity`, into `buffer` and stores their
    // number in `got`; 0 means the end of the file. A read error fails with
    // the reason.
    virtual FileStatus Read(char* buffer, std::size_t capacity, std::size_t& got) = 0;
};

// The line that defines the constant.
struct Definition {
    // Offset of the line's first byte in the header.
    std::uint64_t lineStart = 0;
    // The line's bytes without its line end. Starts with kDirective + name.
    std::string content;
    // "\r\n", "\n", or "" for a last line without a line end.
    std::string lineEnd;
};

// The longest definition line the tool takes, without its line end: far
// beyond any real header's, while what the search keeps in memory stays
// small whatever the header holds (a line of 640 MB once ended in an
// uncaught out-of-memory failure).
inline constexpr std::size_t kMaxDefinitionLine = std::size_t{1} << 20;  // 1 MiB

enum class FindResult { kFound, kNotFound, kReadError, kLineTooLong };

// What FindConstant found: the definition when kFound, the reason for
// kReadError and kLineTooLong.
struct FoundConstant {
    FindResult result = FindResult::kNotFound;
    Definition definition;
    std::string reason;
};

// Reads `source` from where it stands (the start of the header) up to the end
// of the first line that begins with "#define " and the whole of `name`: the
// name must be followed by white space or by the end of the line. A line that
// names a longer constant is passed over. Lines end in LF or CR LF, mixed as
// they come, and may be of any length; a last line without a line end counts.
//
// `name` must pass CheckName() (no white space), so a match never spans lines.
// A read error ends the search (kReadError). Only the matched line is kept in
// memory, and only up to kMaxDefinitionLine bytes: a longer one gives
// kLineTooLong, with a reason naming the line's number. Lines that do not
// match are passed over whatever their length.
FoundConstant FindConstant(ByteSource& source, std::string_view name);

}  // namespace defshift
