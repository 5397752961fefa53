// TestMemoGenerator: the texts of generated test memos, the window of memos
// left out, and the limits and defaults of the Fill In Data parameters.
//
// Memo number i gets the text "MEMO#" + i in (at least) four digits + four
// spaces, followed by the next S characters of the random source. Of N memos,
// a window set by D (the number of differences wanted from the handheld) is
// left out so that the desktop set differs from the handheld's in a known way.
// TestMemoRun (TestMemoRun.h) drives a whole run. Standard library only.
#pragma once

#include "CharSource.h"

// Defaults the parameters dialog starts with.
constexpr int DEFAULT_NUM_MEMOS = 200;
constexpr int DEFAULT_MEMO_SIZE = 120;
constexpr int DEFAULT_NUM_DIFFS = 0;

// Accepted range of each dialog field, bounds included.
constexpr int MIN_NUM_MEMOS = 0;
constexpr int MAX_NUM_MEMOS = 10000;
constexpr int MIN_MEMO_SIZE = 0;
constexpr int MAX_MEMO_SIZE = 200;
constexpr int MIN_NUM_DIFFS = 0;
constexpr int MAX_NUM_DIFFS = 1000;

// A run must take fewer characters than this from the random source.
constexpr long long CHARACTER_LIMIT = 50000;
constexpr const char* TOO_MANY_CHARACTERS_MESSAGE = "Too many characters required!!!";

// The three files of a run, as written in the program. The logs are Windows
// paths: MapWindowsPath (DrivePath.h) turns them into this system's.
constexpr const char* RANDOM_SOURCE_FILE = "random.dat";
constexpr const char* ID_LOG_FILE = "c:\\hashout.tst";
constexpr const char* MEMO_LOG_FILE = "c:\\memoout.txt";

// Length of "MEMO#0000    " and of every prefix for the numbers 0..9999.
constexpr int TEST_MEMO_PREFIX_LENGTH = 13;
// Size of the shared text buffer: the longest prefix (a negative 32-bit
// number, 20 characters) plus MAX_MEMO_SIZE characters plus the NUL fit.
constexpr int TEST_MEMO_BUFFER_SIZE = 256;

// The parameters of one run: N, S and D.
struct FillParameters {
    int numMemos = DEFAULT_NUM_MEMOS;
    int memoSize = DEFAULT_MEMO_SIZE;
    int numDiffs = DEFAULT_NUM_DIFFS;
};

// Builds the text of memo number i in one static buffer that every call
// shares and overwrites; the result stays valid until the next call, so the
// caller copies it. The prefix comes from "MEMO#%.4d    ", then S characters
// are read one by one from source (none when S <= 0). Every one of the S
// characters is consumed from the source, but only those that fit in the
// buffer are kept, which matters only for S above MAX_MEMO_SIZE. When the
// source runs dry the text ends at the last character it gave. A NUL from the
// source is stored like any byte and so ends the text early.
// source is borrowed for the call only.
const char* BuildTestMemoText(int i, int S, CharSource& source);

// True when memo i of a run of numMemos memos with numDiffs differences is
// left out: numMemos - numDiffs <= i < numMemos - numDiffs + numDiffs / 2,
// the division truncating. D = 0 and D = 1 leave nothing out.
bool IsMemoLeftOut(int i, int numMemos, int numDiffs);

// How many memos of the run are kept (0 for numMemos <= 0).
int KeptMemoCount(int numMemos, int numDiffs);

// Characters a run takes from the random source: numMemos x memoSize, left-out
// memos included (0 when either is negative).
long long CharactersNeeded(int numMemos, int memoSize);

// True when the run would take CHARACTER_LIMIT characters or more; the window
// then shows TOO_MANY_CHARACTERS_MESSAGE and generates nothing.
bool TooManyCharacters(int numMemos, int memoSize);
