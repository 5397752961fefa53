/*
 * Checks how PlanEdit turns a found definition line into one edit, and the 32-bit arithmetic of
 * ApplyOperation. An edit starts at the definition's lineStart and replaces the first oldLength
 * bytes of the line's content with its text, keeping the rest of the content and the line end.
 * FitsInPlace tells whether the new bytes are exactly as many as the old ones. A plan that is not
 * ready carries a reason instead of a usable edit.
 */
#include "DefinitionEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace defshift {
namespace {

// Any number other than 1, 2 or 3 keeps the value, yet the old value must still be read: a hex
// value is refused, and -0 is written back as 0.
constexpr std::int32_t kKeep = 7;  // an operation that keeps the value

struct Case {
    const char* line;  // the definition line of X, without line end
    std::int32_t operation;
    std::int32_t amount;
    const char* want;  // the line afterwards, or nullptr when refused
    bool inPlace;
};

// The blank after the name becomes one tab and the number is written in plain decimal, so width
// decides in-place. " 7" to "\t8" is 2 bytes each, and "  5" to "\t10" is 3 bytes each, but "9" to
// "10" grows. Set needs no old value, so it replaces anything up to a trailing comment, skipping
// comment signs inside string and character literals.
TEST(PlanEdit, ValueFormsAndTheirNewLines) {
    const Case cases[] = {
        {"#define X\t41 /* c */", kOperationAdd, 1, "#define X\t42 /* c */", true},
        {"#define X\t41 /* c */", kOperationSubtract, 1, "#define X\t40 /* c */", true},
        {"#define X\t41 /* c */", kOperationSet, 5, "#define X\t5 /* c */", false},
        {"#define X\t41 /* c */", kKeep, 5, "#define X\t41 /* c */", true},
        {"#define X 7", kOperationAdd, 1, "#define X\t8", true},
        {"#define X\t-12", kOperationAdd, 1, "#define X\t-11", true},
        {"#define X\t9", kOperationAdd, 1, "#define X\t10", false},
        {"#define X\t10", kOperationSubtract, 1, "#define X\t9", false},
        {"#define X  5", kOperationAdd, 5, "#define X\t10", true},
        {"#define X \t 5  ", kOperationAdd, 1, "#define X\t6  ", false},
        {"#define X\t+5", kOperationAdd, 1, "#define X\t6", false},
        {"#define X\t007", kOperationAdd, 1, "#define X\t8", false},
        {"#define X\t-0", kKeep, 0, "#define X\t0", false},
        {"#define X\t41/* c */", kOperationAdd, 1, "#define X\t42/* c */", true},
        {"#define X\t41// c", kOperationAdd, 1, "#define X\t42// c", true},
        {"#define X\t2147483647", kOperationAdd, 1, "#define X\t-2147483648", false},
        {"#define X\t-2147483648", kOperationSubtract, 1, "#define X\t2147483647", false},
        {"#define X\t00000000000000000000041", kOperationAdd, 1, "#define X\t42", false},
        // Set replaces any value, up to a trailing comment.
        {"#define X\t0x10", kOperationSet, 16, "#define X\t16", false},
        {"#define X\t(5) /* five */", kOperationSet, 6, "#define X\t6 /* five */", false},
        {"#define X (1 + 2)", kOperationSet, 3, "#define X\t3", false},
        {"#define X \"a//b\" // note", kOperationSet, 1, "#define X\t1 // note", false},
        {"#define X 'x' /* q */", kOperationSet, 1, "#define X\t1 /* q */", false},
        {"#define X \"a\\\"//\" // n", kOperationSet, 1, "#define X\t1 // n", false},
        {"#define X", kOperationSet, 4, "#define X\t4", false},
        {"#define X   ", kOperationSet, 4, "#define X\t4", false},
        {"#define X\t99999999999", kOperationSet, 4, "#define X\t4", false},
        // Refused: the old value is needed and cannot be read.
        {"#define X\t0x10", kOperationAdd, 1, nullptr, false},
        {"#define X\t1.5", kOperationSubtract, 1, nullptr, false},
        {"#define X\t(5)", kOperationAdd, 1, nullptr, false},
        {"#define X\t41u", kOperationAdd, 1, nullptr, false},
        {"#define X\t-", kOperationAdd, 1, nullptr, false},
        {"#define X", kOperationAdd, 1, nullptr, false},
        {"#define X   /* none */", kOperationAdd, 1, nullptr, false},
        {"#define X\t0x10", kKeep, 1, nullptr, false},
        {"#define X\t2147483648", kOperationAdd, 1, nullptr, false},
        {"#define X\t-2147483649", kKeep, 1, nullptr, false},
        {"#define X\t5 \\", kOperationSet, 1, nullptr, false},
        {"#define X\t5 /* long \\ \t", kOperationAdd, 1, nullptr, false},
    };
    // A nonzero lineStart shows that the edit offset comes from it. The expected line is rebuilt
    // from the edit text plus the untouched tail of content, without the CR LF line end.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " op " + std::to_string(c.operation));
        Definition d;
        d.lineStart = 100;
        d.content = c.line;
        d.lineEnd = "\r\n";
        const PlannedEdit plan = PlanEdit(d, "X", c.operation, c.amount);
        const Edit& edit = plan.edit;
        if (c.want == nullptr) {
            EXPECT_FALSE(plan.ready);
            EXPECT_NE(plan.reason, "");
            continue;
        }
        ASSERT_TRUE(plan.ready) << plan.reason;
        EXPECT_EQ(edit.offset, 100u);
        ASSERT_LE(edit.oldLength, d.content.size());
        EXPECT_EQ(edit.text + d.content.substr(edit.oldLength), c.want);
        EXPECT_EQ(edit.FitsInPlace(), c.inPlace);
    }
}

// Reasons are exact texts; a non-printing byte of the value is shown as "?" in the quote.
TEST(PlanEdit, ReasonsNameTheValueSafely) {
    Definition d;
    d.content = "#define X\t0x1\x1b[2J";
    PlannedEdit plan = PlanEdit(d, "X", kOperationAdd, 1);
    ASSERT_FALSE(plan.ready);
    EXPECT_EQ(plan.reason, "value of X is not a decimal integer: \"0x1?[2J\"");
    d.content = "#define X";
    EXPECT_EQ(PlanEdit(d, "X", kOperationAdd, 1).reason, "X has no value");
    d.content = "#define X\t5 \\";
    EXPECT_EQ(PlanEdit(d, "X", kOperationSet, 1).reason,
              "definition of X continues on the next line");
}

// Results wrap in 32 bits: INT32_MAX + 1 is INT32_MIN, and 0 - INT32_MIN is INT32_MIN again
// because +2^31 does not fit. Operations 0 and -1 return the old value unchanged.
TEST(ApplyOperation, WrapsInThirtyTwoBits) {
    EXPECT_EQ(ApplyOperation(kOperationAdd, INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(ApplyOperation(kOperationSubtract, INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(ApplyOperation(kOperationSubtract, 0, INT32_MIN), INT32_MIN);
    EXPECT_EQ(ApplyOperation(kOperationSet, 5, -9), -9);
    EXPECT_EQ(ApplyOperation(0, 5, -9), 5);
    EXPECT_EQ(ApplyOperation(-1, 5, -9), 5);
}

}  // namespace
}  // namespace defshift
