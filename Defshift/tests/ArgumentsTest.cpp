/*
 * Checks the argument helpers alone: how an integer argument is read, where ParseCommandLine takes
 * each field from, and which names CheckName refuses, an empty result meaning the name is
 * accepted.
 */
#include "DefshiftArguments.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace defshift {
namespace {

// Reading stops at the first non-digit and wraps modulo 2^32: 4294967338 = 2^32 + 42 gives 42, and
// -4294967295 gives 1. No digit right after the optional sign gives 0.
TEST(ParseIntegerArgument, ReadsLikeTheToolAlwaysHas) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"7", 7},
        {"-12", -12},
        {" \t\n+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"2147483647", 2147483647},
        {"2147483648", INT32_MIN},  // wraps
        {"4294967338", 42},         // 2^32 + 42
        {"-4294967295", 1},
        {"99999999999999999999", static_cast<std::int32_t>(1661992959u)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIntegerArgument(c.text), c.value) << '"' << c.text << '"';
    }
}

// With four arguments after the program name, the fourth is the amount; any fifth argument makes
// the amount 1.
TEST(ParseCommandLine, AmountIsOneWithFiveOrMoreArguments) {
    const char* four[] = {"Defshift", "h.h", "MAX", "1", "9"};
    const char* five[] = {"Defshift", "h.h", "MAX", "1", "9", "x"};
    EXPECT_EQ(ParseCommandLine(5, four).amount, 9);
    const Request r = ParseCommandLine(6, five);
    EXPECT_EQ(r.path, "h.h");
    EXPECT_EQ(r.name, "MAX");
    EXPECT_EQ(r.operation, 1);
    EXPECT_EQ(r.amount, 1);
}

TEST(CheckName, RefusesEmptyNamesAndWhiteSpace) {
    EXPECT_EQ(CheckName("MAX_MEMOS"), "");
    EXPECT_EQ(CheckName(std::string(500, 'N')), "");
    for (const char* bad : {"", "A B", "A\tB", "A\nB", "A\r", " A"}) {
        EXPECT_NE(CheckName(bad), "") << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace defshift
