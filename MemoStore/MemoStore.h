// MemoStore: the memo table, the memo identifier and the memo database file.
//
// Standard library only (plus the system's file calls behind AtomicFile, for
// safe saves): nothing here may include a Qt or framework header, so the
// store is tested and fuzzed without a window. Everything runs on the caller's
// thread; nothing keeps state between calls.
//
// Ownership: a MemoEntry owns its text. Texts passed in are copied; a text
// handed out by GetMemoText is lent and stays valid until its slot next
// changes. The table itself is a fixed array that lives inside its owner (the
// form view), which keeps the count of slots in use beside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FileStatus.h"
#include "MemoFileFormat.h"

// The table holds as many memos as the file can.
constexpr int MAX_MEMOS = memofile::kMaxCount;

// Folder and file name of the memo database, exactly as the handheld's
// desktop software lays them out on Windows. MemoFilePath() joins and maps them.
constexpr const char* MEMO_FOLDER = "C:\\Palm\\UserA";
constexpr const char* MEMO_FILE = "\\ostrel\\Ostrel.dat";

struct MemoEntry {
    int16_t id = 0;                // 0 in an empty slot
    std::unique_ptr<char[]> text;  // NUL-terminated; null in an empty slot
};

using MemoTable = std::array<MemoEntry, MAX_MEMOS>;

// Results of file operations are FileStatus (FileStatus.h): a code and a
// message fit to show the user. kMissing tells a file that is simply not
// there (the window stays silent: nothing is saved yet) from one that is
// there but damaged or unreadable; kUnconfirmed marks a save that did replace
// the file but whose folder sync failed; kRefused a target that a shared
// folder makes unsafe (SharedFolder.h). Only kOk is ok.

// Identifier of a text (bytes before its NUL): 151..32598.
uint16_t ComputeMemoId(const char* text);

// Copies text into slot `count` with identifier `id`, releasing any text the
// slot held, then advances count. The buffer is exactly strlen(text) + 1.
// Replacing slot k's text is the same call with a copy of k as count.
// With count outside 0..MAX_MEMOS-1 (a full table) nothing happens: the
// caller checks first and tells the user.
void AppendMemo(const char* text, uint16_t id, int& count, MemoTable& table);

// Moves the source slot's text and id into destination (releasing the
// destination's old text) and leaves the source empty (no text, id 0). The
// buffer itself changes hands, so nothing is allocated. Source should hold a
// text; moving an empty slot empties the destination. A slot moved onto
// itself stays as it was.
void MoveMemo(MemoEntry& source, MemoEntry& destination);

// The slot's text, lent until the slot next changes; nullptr for an empty
// slot or an index outside 0..MAX_MEMOS-1.
const char* GetMemoText(const MemoTable& table, int index);

// Releases every text in all MAX_MEMOS slots; ids and count are untouched.
void FreeMemoTexts(MemoTable& table);

// Marks every one of the MAX_MEMOS slots empty (no text, id 0). Callers run
// FreeMemoTexts first; a slot that still holds a text has it released here
// rather than leaked (slots own their texts), which changes nothing for them.
void ResetMemoTable(MemoTable& table);

// The memo database path: MEMO_FOLDER + MEMO_FILE, mapped for this system.
std::string MemoFilePath();

// Writes slots 0..count-1 to path through a temporary file in the same folder
// that replaces the target only when everything was written and synced
// (AtomicFile.h: the temporary file is unreadable to others, a link at path
// is saved through to the file it names and kept).
// On failure the old file is untouched and the reason says why; a reason
// never claims an old file is unchanged when there was none. When only the
// folder sync after the rename failed, the result is `unconfirmed`.
//  - Refused with nothing written: count outside 0..MAX_MEMOS, a slot below
//    count without a text, a text longer than 32,767 bytes (the length field
//    cannot carry it).
//  - Creates no folder: a missing folder is a failure that names it.
//  - Memos are numbered from 1 in reasons ("memo 1" is slot 0).
//  - The bytes of a successful save are exactly the file format
//    (MemoFileFormat.h): texts right after the index, in index order.
// The table is only read, during the call.
FileStatus WriteMemoFile(const char* path, int count, const MemoTable& table);

// The same, with every file-system step going through ops (AtomicFile.h), so
// a test can make any one of them fail. ops is used only during the call.
class FileOps;
FileStatus WriteMemoFile(const char* path, int count, const MemoTable& table, FileOps& ops);

// Empties the table, then fills it from the file at path. Returns the number
// of slots filled (0 for a file that cannot be opened); the caller makes it
// the table's count.
//
// The file is never trusted: the count, every length and every offset are
// checked against the file's real size before use, and each text must end
// with its NUL. Reading stops at the first damaged record and keeps the
// records before it (returning how many), so a file damaged near its end
// still yields its good memos; diagnosis says what is wrong and in which
// record (numbered from 1: "index record 2 of 2" is the second). A damaged
// count or an empty/short file fills nothing.
//
// Texts are taken from wherever their offsets point; bytes no record points
// to are ignored; identifiers are kept exactly as stored. Every text buffer
// is exactly its record's length plus one: the text's bytes and its NUL. A
// NUL inside those bytes ends the text there, as it would anywhere in the
// program (a save then writes the shorter text). Nothing is allocated
// beyond what the file holds, and at most MAX_MEMOS slots fill.
//
// diagnosis: ok for a well-formed file; `missing` set (and not ok) when there
// is no file at path, which a caller may treat as "nothing saved yet"; not ok
// with a reason for a file that is damaged or cannot be read.
int ReadMemoFile(MemoTable& table, const char* path);
int ReadMemoFile(MemoTable& table, const char* path, FileStatus& diagnosis);

// The same reader over any source of a memo database's bytes (MemoWalker.h);
// where names the source in the diagnosis ("path: "). Fills slots 0 on
// (releasing any text they held) and leaves the slots past the returned count
// as they were. source is used only during the call.
class MemoSource;
int ReadMemoTable(MemoTable& table, MemoSource& source, const std::string& where,
                  FileStatus& diagnosis);

// memotool reads the file's records through MemoWalker.h; tests and the
// fuzz targets reach the table's reader over bytes through MemoBytesReader.h.
