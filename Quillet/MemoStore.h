// MemoStore: the memo table, the memo identifier and the memo database file.
//
// Standard library only: nothing here may include a Qt or framework header,
// so the store is tested and fuzzed without a window.
//
// Ownership: a MemoEntry owns its text. Texts passed in are copied; a text
// handed out by GetMemoText is lent and stays valid until its slot next
// changes. The table itself is a fixed array that lives inside its owner (the
// form view), which keeps the count of slots in use beside it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

constexpr int MAX_MEMOS = 10000;

// Folder and file name of the memo database, exactly as the handheld's
// desktop software lays them out on Windows. MemoFilePath() joins and maps them.
constexpr const char* MEMO_FOLDER = "C:\\Palm\\UserA";
constexpr const char* MEMO_FILE = "\\ostrel\\Ostrel.dat";

struct MemoEntry {
    int16_t id = 0;                     // 0 in an empty slot
    std::unique_ptr<char[]> text;       // NUL-terminated; null in an empty slot
};

using MemoTable = std::array<MemoEntry, MAX_MEMOS>;

// Result of a file operation: ok, or a reason fit to show the user.
struct MemoStatus {
    bool ok = true;
    std::string reason;
    explicit operator bool() const { return ok; }
    static MemoStatus Ok() { return {}; }
    static MemoStatus Fail(std::string why) { return {false, std::move(why)}; }
};

// Identifier of a text (bytes before its NUL): 151..32598.
uint16_t ComputeMemoId(const char* text);

// Copies text into slot `count` with identifier `id`, releasing any text the
// slot held, then advances count. The caller keeps count below MAX_MEMOS.
void AppendMemo(const char* text, uint16_t id, int& count, MemoTable& table);

// Moves the source slot's text and id into destination (releasing the
// destination's old text) and leaves the source empty. Source must hold a text.
void MoveMemo(MemoEntry& source, MemoEntry& destination);

// The slot's text, lent; nullptr for an empty slot. index in 0..MAX_MEMOS-1.
const char* GetMemoText(const MemoTable& table, int index);

// Releases every text in all MAX_MEMOS slots; ids and count are untouched.
void FreeMemoTexts(MemoTable& table);

// Marks every slot empty (no text, id 0).
void ResetMemoTable(MemoTable& table);

// The memo database path: MEMO_FOLDER + MEMO_FILE, mapped for this system.
std::string MemoFilePath();

// Writes slots 0..count-1 to path through a temporary file in the same folder
// that replaces the target only when everything was written and synced.
// On failure the old file is untouched and the reason says why.
MemoStatus WriteMemoFile(const char* path, int count, const MemoTable& table);

// Empties the table, then fills it from the file at path. Returns the number
// of slots filled (0 for a file that cannot be opened). A damaged file fills
// only the records read before the damage; the diagnosis names it.
int ReadMemoFile(MemoTable& table, const char* path);
int ReadMemoFile(MemoTable& table, const char* path, MemoStatus& diagnosis);
