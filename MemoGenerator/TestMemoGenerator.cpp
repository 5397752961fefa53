#include "TestMemoGenerator.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Zero-filled at start-up, like every static buffer.
char testMemoText[TEST_MEMO_BUFFER_SIZE];

// Writes "MEMO#%.4d    " for i at out and returns its length. Formatted by
// hand because a run builds up to 10,000 of these and printf's machinery
// costs more than the rest of a text together.
int WriteTestMemoPrefix(char* out, int i) {
    char digits[16]{};
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, i);
    static_cast<void>(error);  // 16 bytes hold every int
    const char* first = digits;
    char* p = out;
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): text bytes, not a C string
    std::memcpy(p, "MEMO#", 5);
    p += 5;
    if (*first == '-') {
        *p++ = *first++;
    }
    for (auto n = end - first; n < 4; ++n) {
        *p++ = '0';
    }
    std::memcpy(p, first, static_cast<std::size_t>(end - first));
    p += end - first;
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): text bytes, not a C string
    std::memcpy(p, "    ", 4);
    p += 4;
    return static_cast<int>(p - out);
}

}  // namespace

const char* BuildTestMemoText(int i, int S, CharSource& source) {
    int p = WriteTestMemoPrefix(testMemoText, i);
    for (int n = 0; n < S; ++n) {
        const int c = source.Get();
        if (c == EOF) {
            break;
        }
        if (p < TEST_MEMO_BUFFER_SIZE - 1) {
            testMemoText[p++] = static_cast<char>(static_cast<unsigned char>(c));
        }
    }
    testMemoText[p] = '\0';
    return testMemoText;
}

bool IsMemoLeftOut(int i, int numMemos, int numDiffs) {
    // 64-bit so that no pair of ints can overflow the bounds.
    const long long first = static_cast<long long>(numMemos) - numDiffs;
    const long long end = first + numDiffs / 2;
    return first <= i && i < end;
}

int KeptMemoCount(int numMemos, int numDiffs) {
    int kept = 0;
    for (int i = 0; i < numMemos; ++i) {
        if (!IsMemoLeftOut(i, numMemos, numDiffs)) {
            ++kept;
        }
    }
    return kept;
}

long long CharactersNeeded(int numMemos, int memoSize) {
    if (numMemos <= 0 || memoSize <= 0) {
        return 0;
    }
    return static_cast<long long>(numMemos) * memoSize;
}

bool TooManyCharacters(int numMemos, int memoSize) {
    return CharactersNeeded(numMemos, memoSize) >= CHARACTER_LIMIT;
}
