/*
 * Puts the bytes behind a MemoBytesSource and hands it to ReadMemoTable, the same walk a file read
 * takes; ClearMemoSlots later empties only the slots that read filled.
 */
#include "MemoBytesReader.h"

#include <algorithm>
#include <string>

#include "MemoWalker.h"

int ReadMemoBytes(MemoTable& table, const char* name, const char* data, std::size_t size,
                  FileStatus& diagnosis) {
    MemoBytesSource bytes(data, size);
    return ReadMemoTable(table, bytes, std::string(name) + ": ", diagnosis);
}

void ClearMemoSlots(MemoTable& table, int count) {
    // Clamping keeps the loop inside the table: a count of -3 clears nothing, and a count past
    // MAX_MEMOS stops at the last slot.
    const auto end = static_cast<std::size_t>(std::clamp(count, 0, MAX_MEMOS));
    for (std::size_t i = 0; i < end; ++i) {
        table[i].text.reset();
        table[i].id = 0;
    }
}
