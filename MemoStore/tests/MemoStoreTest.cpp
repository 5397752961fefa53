// The memo table operations and the memo identifier.
#include "MemoStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each test gets a fresh table on the heap and a count of zero; Append passes the fixture's own
// count to AppendMemo, so every call writes at slot count and moves it on by one.
class MemoTableTest : public ::testing::Test {
protected:
    // The table is 160 KB: on the heap, like inside its owning view.
    std::unique_ptr<MemoTable> owner = std::make_unique<MemoTable>();
    MemoTable& table = *owner;
    // Tests set this directly to place an append at a chosen slot, such as the last one.
    int count = 0;

    void Append(const char* text, uint16_t id) { AppendMemo(text, id, count, table); }
};

// The bytes go in through c_str, so only those before the first NUL take part in the identifier.
struct IdCase {
    std::string bytes;
    uint16_t id;
};

// These exact values pin ComputeMemoId; different texts can share one, as four cases here all give
// 151, so equal identifiers never prove equal text.
TEST(ComputeMemoIdTest, WorkedExamples) {
    const IdCase cases[] = {
        {"", 151},
        {"a", 248},
        {"abc", 25090},
        {"abcd", 1538},
        {"abab", 151},
        {"MEMO#0000    ", 2595},
        {"Hello, world!", 17481},
        {"\x80", 279},  // R = 128: a high byte enters unchanged
        {"\x96", 301},  // R = 150 folds up
        {"\x97", 151},  // R = 151 stays
        {"\x56\x7F", 32598},
        {"\x57\x7F", 32448},  // R = 32599 folds down
        {"\xED\x7F", 151},    // V = 32749: R = 0
        {"\xFF\xFE", 32530},
        {"\x7F\xFF", 32507},
        {"\xFF\xFF", 188},  // V = 65535: R = 37
    };
    for (const IdCase& c : cases) {
        EXPECT_EQ(ComputeMemoId(c.bytes.c_str()), c.id) << "text \"" << c.bytes << "\"";
    }
}

TEST(ComputeMemoIdTest, StopsAtTheNulAndIgnoresWhatFollows) {
    // The embedded NUL ends the text, so this gives the same identifier as "abc".
    const char text[] = {'a', 'b', 'c', '\0', 'x', 'y', '\0'};
    EXPECT_EQ(ComputeMemoId(text), 25090);
}

// "cbad" swaps positions 0 and 2, which share a parity; "bacd" swaps 0 and 1, which do not.
TEST(ComputeMemoIdTest, DependsOnlyOnEachParitysBytes) {
    // Swapping same-parity bytes keeps the identifier; the NUL never counts.
    EXPECT_EQ(ComputeMemoId("abcd"), ComputeMemoId("cbad"));
    EXPECT_NE(ComputeMemoId("abcd"), ComputeMemoId("bacd"));
}

TEST_F(MemoTableTest, AppendCopiesTheTextAndAdvancesTheCount) {
    char text[] = "first memo";
    Append(text, 1234);
    // Changing the caller's buffer after the append must leave the stored text as it was.
    text[0] = 'X';  // the slot holds its own copy
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(GetMemoText(table, 0), "first memo");
    EXPECT_EQ(table[0].id, 1234);
}

// The id field can hold negative values (the reset test stores -5), so it is cast back to 16
// unsigned bits before being compared.
TEST_F(MemoTableTest, AppendKeepsAllSixteenBitsOfTheId) {
    Append("x", 0x8001);
    EXPECT_EQ(static_cast<uint16_t>(table[0].id), 0x8001);
}

TEST_F(MemoTableTest, AppendAtTheLastSlotFillsItAndAFullTableTakesNoMore) {
    count = MAX_MEMOS - 1;
    Append("last", 42);
    EXPECT_EQ(count, MAX_MEMOS);
    EXPECT_STREQ(GetMemoText(table, MAX_MEMOS - 1), "last");

    // With count at MAX_MEMOS the append is dropped: the count, the text and the id of the last
    // slot all stay.
    Append("one too many", 43);
    EXPECT_EQ(count, MAX_MEMOS);
    EXPECT_STREQ(GetMemoText(table, MAX_MEMOS - 1), "last");
    EXPECT_EQ(table[MAX_MEMOS - 1].id, 42);
}

TEST_F(MemoTableTest, AppendAtAnInUseSlotReplacesItsText) {
    Append("old", 1);
    Append("other", 2);
    int slot = 0;  // Save Memo on the memo being edited
    // Passing an index of a slot in use instead of the count overwrites that slot and leaves the
    // fixture's count at 2.
    AppendMemo("replacement", 3, slot, table);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(GetMemoText(table, 0), "replacement");
    EXPECT_EQ(table[0].id, 3);
    EXPECT_STREQ(GetMemoText(table, 1), "other");
}

TEST_F(MemoTableTest, MoveReleasesTheDestinationAndEmptiesTheSource) {
    Append("deleted", 10);
    Append("moving", 20);
    const char* moving = GetMemoText(table, 1);
    // The source comes first: the destination's old text is released, the source's pointer is
    // handed over, and the source is left with no text and id 0.
    MoveMemo(table[1], table[0]);
    EXPECT_STREQ(GetMemoText(table, 0), "moving");
    EXPECT_EQ(GetMemoText(table, 0), moving);  // handed over, not copied
    EXPECT_EQ(table[0].id, 20);
    EXPECT_EQ(GetMemoText(table, 1), nullptr);
    EXPECT_EQ(table[1].id, 0);
}

TEST_F(MemoTableTest, MoveIntoAnEmptySlotAndOntoItself) {
    Append("only", 7);
    // A move onto itself must keep the text and not release it.
    MoveMemo(table[0], table[0]);
    EXPECT_STREQ(GetMemoText(table, 0), "only");
    EXPECT_EQ(table[0].id, 7);

    MoveMemo(table[0], table[5]);
    EXPECT_STREQ(GetMemoText(table, 5), "only");
    EXPECT_EQ(GetMemoText(table, 0), nullptr);
}

TEST_F(MemoTableTest, GetMemoTextOfEmptyAndOutOfRangeSlots) {
    Append("x", 1);
    EXPECT_EQ(GetMemoText(table, 1), nullptr);
    EXPECT_EQ(GetMemoText(table, MAX_MEMOS - 1), nullptr);
    // Indices below zero or at MAX_MEMOS give nullptr instead of reading outside the table.
    EXPECT_EQ(GetMemoText(table, -1), nullptr);
    EXPECT_EQ(GetMemoText(table, MAX_MEMOS), nullptr);
}

TEST_F(MemoTableTest, FreeReleasesTextsBeyondTheCountAndKeepsIds) {
    Append("a", 1);
    Append("b", 2);
    int stray = MAX_MEMOS - 1;  // a text the count does not cover
    AppendMemo("stray", 99, stray, table);
    // FreeMemoTexts takes no count, so it walks every slot; ids stay as they were.
    FreeMemoTexts(table);
    EXPECT_EQ(count, 2);
    for (int i : {0, 1, MAX_MEMOS - 1}) {
        EXPECT_EQ(GetMemoText(table, i), nullptr) << "slot " << i;
    }
    EXPECT_EQ(table[1].id, 2);
    EXPECT_EQ(table[MAX_MEMOS - 1].id, 99);
}

TEST_F(MemoTableTest, ResetEmptiesEverySlot) {
    Append("a", 1);
    table[MAX_MEMOS - 1].id = -5;
    // The texts are released before the reset clears the pointers and ids.
    FreeMemoTexts(table);
    ResetMemoTable(table);
    for (const MemoEntry& slot : table) {
        ASSERT_EQ(slot.text, nullptr);
        ASSERT_EQ(slot.id, 0);
    }
}

#ifndef _WIN32
TEST(MemoFilePathTest, JoinsFolderAndFileOnTheMappedDrive) {
    const char* old = std::getenv("QUILLET_DRIVE_C");
    // The value is copied, because setenv may overwrite the string getenv returned, and it is put
    // back afterwards so later tests see the old setting.
    const std::string saved = old != nullptr ? old : "";
    setenv("QUILLET_DRIVE_C", "/srv/drive", 1);
    EXPECT_EQ(MemoFilePath(), "/srv/drive/Palm/UserA/ostrel/Ostrel.dat");
    if (old != nullptr) {
        setenv("QUILLET_DRIVE_C", saved.c_str(), 1);
    } else {
        unsetenv("QUILLET_DRIVE_C");
    }
}
#endif

}  // namespace
