// Generated memo texts, the window of memos left out, and the run's limits.
#include "MemoStore.h"
#include "TestMemoGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Hands out a fixed string, then EOF, counting the calls that got a character.
class FixedSource final : public CharSource {
public:
    // Keeps its own copy of the characters, so the caller's string need not outlive the source.
    explicit FixedSource(std::string characters) : characters_(std::move(characters)) {}
    int Get() override {
        if (taken_ == characters_.size()) {
            return EOF;
        }
        // Casting through unsigned char makes bytes such as \x80 and \xff come back as 128 and
        // 255, never as negative values that could be mistaken for EOF.
        return static_cast<unsigned char>(characters_[taken_++]);
    }
    std::size_t taken() const { return taken_; }

private:
    std::string characters_;
    std::size_t taken_ = 0;
};

// With a size of 0 only the prefix is built, the source is never read, and the id of memo 0's bare
// prefix is pinned at 2595.
TEST(GeneratorText, PrefixAloneWhenSizeIsZero) {
    FixedSource source("abc");
    const char* text = BuildTestMemoText(0, 0, source);
    EXPECT_STREQ(text, "MEMO#0000    ");
    EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(TEST_MEMO_PREFIX_LENGTH));
    EXPECT_EQ(ComputeMemoId(text), 2595);
    EXPECT_EQ(source.taken(), 0u);
}

// Numbers are zero-padded to four digits but never cut, and the sign comes before the padding, so
// -7 gives "-0007".
TEST(GeneratorText, NumberHasAtLeastFourDigits) {
    const struct {
        int i;
        const char* text;
    } cases[] = {
        {7, "MEMO#0007    "},      {199, "MEMO#0199    "}, {9999, "MEMO#9999    "},
        {12345, "MEMO#12345    "}, {-7, "MEMO#-0007    "}, {INT_MIN, "MEMO#-2147483648    "},
    };
    for (const auto& c : cases) {
        FixedSource source("");
        EXPECT_STREQ(BuildTestMemoText(c.i, 0, source), c.text);
    }
}

// "%.4d" pads the digits but not the sign, so snprintf gives the expected prefix for every
// boundary value, INT_MIN included.
TEST(GeneratorText, PrefixMatchesTheFormatForEveryKindOfNumber) {
    for (const int i : {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 99999, INT_MAX, -1, -10,
                        -9999, -10000, INT_MIN + 1, INT_MIN}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "MEMO#%.4d    ", i);
        FixedSource source("");
        EXPECT_STREQ(BuildTestMemoText(i, 0, source), expected) << i;
    }
}

// Every byte counts toward S, whitespace and high bytes alike; after six are taken, the next call
// starts at "re".
TEST(GeneratorText, TakesExactlySCharactersWhateverTheyAre) {
    FixedSource source("a \n\t\x80\xffrest");
    EXPECT_STREQ(BuildTestMemoText(12, 6, source), "MEMO#0012    a \n\t\x80\xff");
    EXPECT_EQ(source.taken(), 6u);
    EXPECT_STREQ(BuildTestMemoText(13, 2, source), "MEMO#0013    re");
}

// Both calls return one pointer, and the second, shorter text must end where the source ran dry,
// not show the "xyz" left from the first.
TEST(GeneratorText, EveryCallOverwritesTheSharedBuffer) {
    FixedSource source(
        "xyzxyz"
        "a");
    const char* first = BuildTestMemoText(0, 6, source);
    const char* second = BuildTestMemoText(1, 5, source);  // only "a" is left
    EXPECT_EQ(first, second);
    // Nothing of the earlier text shows through where the source ran dry.
    EXPECT_STREQ(second, "MEMO#0001    a");
}

// A NUL from the source cuts the C string short, yet all five characters are still taken.
TEST(GeneratorText, NulFromTheSourceEndsTheText) {
    FixedSource source("ab\0cd"s);
    EXPECT_STREQ(BuildTestMemoText(3, 5, source), "MEMO#0003    ab");
    EXPECT_EQ(source.taken(), 5u);
}

// A 20-character INT_MIN prefix plus 1000 characters is capped at TEST_MEMO_BUFFER_SIZE - 1, and a
// negative count takes nothing.
TEST(GeneratorText, StaysInsideItsBufferForAnyCount) {
    FixedSource source(std::string(1000, 'q'));
    const char* text = BuildTestMemoText(INT_MIN, 1000, source);
    EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(TEST_MEMO_BUFFER_SIZE - 1));
    EXPECT_EQ(source.taken(), 1000u);  // the position in the source still moves by S
    FixedSource none("abc");
    EXPECT_STREQ(BuildTestMemoText(1, -5, none), "MEMO#0001    ");
    EXPECT_EQ(none.taken(), 0u);
}

// 213 is the 13-character prefix "MEMO#9999    " plus the body of MAX_MEMO_SIZE characters.
TEST(GeneratorText, LongestAcceptedTextFits) {
    FixedSource source(std::string(MAX_MEMO_SIZE, 'z'));
    EXPECT_EQ(std::strlen(BuildTestMemoText(9999, MAX_MEMO_SIZE, source)), 213u);
}

// The numbers left out of a run of n memos with d differences.
std::vector<int> LeftOut(int n, int d) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        if (IsMemoLeftOut(i, n, d)) {
            out.push_back(i);
        }
    }
    return out;
}

// Inclusive at both ends, and empty when first is greater than last.
std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) {
        out.push_back(i);
    }
    return out;
}

// The expected windows start at N - D and hold D/2 memos, clipped at 0: N=10, D=16 covers -6 .. 1,
// which leaves out only 0 and 1.
TEST(GeneratorWindow, LeavesOutTheExpectedMemos) {
    const struct {
        int n, d;
        std::vector<int> leftOut;
    } cases[] = {
        {200, 10, Range(190, 194)},
        {200, 3, {197}},
        {200, 2, {198}},
        {200, 1, {}},
        {200, 0, {}},
        {200, 200, Range(0, 99)},  // D = N: 0 .. N/2 - 1
        {7, 7, Range(0, 2)},
        {10, 16, {0, 1}},  // the window starts before memo 0
        {10, 30, {}},      // and ends before it
        {10, 1000, {}},
        {0, 5, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftOut(c.n, c.d), c.leftOut) << "N=" << c.n << " D=" << c.d;
        // KeptMemoCount has to agree with the window that IsMemoLeftOut describes.
        EXPECT_EQ(KeptMemoCount(c.n, c.d), c.n - static_cast<int>(c.leftOut.size()))
            << "N=" << c.n << " D=" << c.d;
    }
}

// The product n × s is refused at 50,000 or more, so 250 × 200 is refused while 249 × 200 = 49,800
// passes.
TEST(GeneratorLimits, RefusesFiftyThousandCharactersOrMore) {
    const struct {
        int n, s;
        bool refused;
    } cases[] = {
        {249, 200, false},  // 49,800
        {250, 200, true},   // 50,000
        {10000, 5, true},
        {10000, 4, false},  // 40,000
        {DEFAULT_NUM_MEMOS, DEFAULT_MEMO_SIZE, false},
        {10000, 0, false},
        {0, 200, false},
        {MAX_NUM_MEMOS, MAX_MEMO_SIZE, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TooManyCharacters(c.n, c.s), c.refused) << c.n << " x " << c.s;
    }
    // Pins the product that CharactersNeeded gives for the default run.
    EXPECT_EQ(CharactersNeeded(DEFAULT_NUM_MEMOS, DEFAULT_MEMO_SIZE), 24000);
}

}  // namespace
