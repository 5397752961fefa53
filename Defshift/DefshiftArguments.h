// Command-line reading for Defshift:
//   Defshift <header> <name> <operation> <amount>
// Standard library only.
#pragma once

#include <cstdint>
#include <string>

namespace defshift {

// The operations the third argument selects. Any other number leaves the value
// as it is, but the definition is still written back in the tool's form.
enum Operation : std::int32_t {
    kOperationAdd = 1,
    kOperationSubtract = 2,
    kOperationSet = 3,
};

// How many arguments after the program name a run needs.
inline constexpr int kRequiredArguments = 4;

// One run's request. Owns copies of the argument strings.
struct Request {
    std::string path;
    std::string name;
    std::int32_t operation = 0;
    // The fourth argument when exactly four are given, else 1.
    std::int32_t amount = 1;
};

// Reads an integer argument: leading white space is skipped, then an optional
// "+" or "-", then decimal digits up to the first other character. No digits
// reads as 0. There is no range check: digits past the 32-bit range wrap
// around in two's complement. `text` is borrowed for the call only.
std::int32_t ParseIntegerArgument(const char* text);

// Builds the request from main()'s arguments. The caller has checked that
// argc - 1 >= kRequiredArguments. With five or more arguments the amount is 1
// and everything after the third argument is ignored.
Request ParseCommandLine(int argc, const char* const* argv);

// Returns why `name` cannot be a constant name (empty, or holds white space,
// which would end the name on a definition line and could split the line on
// writing), or an empty string when it is fine.
std::string CheckName(const std::string& name);

}  // namespace defshift
