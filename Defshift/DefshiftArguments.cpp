#include "DefshiftArguments.h"

namespace defshift {
namespace {

// The C locale's white space; isspace() would depend on the locale and on
// the sign of char.
bool IsArgumentSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t ParseIntegerArgument(const char* text) {
    const char* p = text;
    while (IsArgumentSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic wraps by definition, which is the behaviour wanted.
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

Request ParseCommandLine(int argc, const char* const* argv) {
    Request request;
    request.path = argv[1];
    request.name = argv[2];
    request.operation = ParseIntegerArgument(argv[3]);
    request.amount = argc - 1 == kRequiredArguments ? ParseIntegerArgument(argv[4]) : 1;
    return request;
}

std::string CheckName(const std::string& name) {
    if (name.empty()) return "empty constant name";
    for (char c : name) {
        if (IsArgumentSpace(c)) return "constant name holds white space";
    }
    return {};
}

}  // namespace defshift
