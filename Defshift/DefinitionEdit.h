// Working out the new definition line from the old one. Standard library only;
// no file is touched here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "DefshiftArguments.h"
#include "DefinitionFinder.h"

namespace defshift {

// A change to the header: the bytes [offset, offset + oldLength) give way to
// `text`. Everything else, the rest of the line after the old value and the
// line's own line end included, stays as it is.
struct Edit {
    // The definition line's first byte.
    std::uint64_t offset = 0;
    // "#define NAME", the white space after it and the old value.
    std::uint64_t oldLength = 0;
    // "#define NAME<tab>VALUE": the value in decimal, "-" when negative, no
    // "+", no leading zeros.
    std::string text;

    // True when the new text covers exactly the old bytes, so that writing it
    // over them in place gives the finished line.
    bool FitsInPlace() const { return text.size() == oldLength; }
};

// A planned change, or why there is none.
struct PlannedEdit {
    bool ready = false;
    Edit edit;           // when ready
    std::string reason;  // when not
};

// The new value for `operation`: add, subtract or set `amount`, anything else
// keeps `oldValue`. 32-bit two's complement, wrapping on overflow.
std::int32_t ApplyOperation(std::int32_t operation, std::int32_t oldValue, std::int32_t amount);

// Reads the value of `definition` (found for `name`) and plans the change.
//
// The value is a decimal integer when it is an optional sign and digits that
// end the line or are followed by white space or a comment; only then can add,
// subtract and the operations that keep the value use it, and only when it
// fits in 32 bits. Set needs no old value and replaces whatever stands there
// (up to a trailing comment). A definition continued on the next line by a
// backslash is refused for every operation: changing it would leave half of
// it behind.
//
// Returns the edit, or the reason the value cannot be changed as asked.
PlannedEdit PlanEdit(const Definition& definition, std::string_view name, std::int32_t operation,
                     std::int32_t amount);

}  // namespace defshift
