// MemoBytesReader: the table's reader over a memo database held in memory,
// for the tests and the fuzz targets, which feed it bytes without a file.
// The program itself reads files (ReadMemoFile, MemoStore.h); this header
// stays out of its way.
#pragma once

#include <cstddef>

#include "FileStatus.h"
#include "MemoStore.h"

// ReadMemoFile's reader over size bytes at data (read only during the call);
// name stands for the file in the diagnosis. Unlike ReadMemoFile it does not
// empty the table first: it fills slots 0 on (releasing any text they held)
// and leaves the slots past the returned count as they were. A caller that
// reuses one table clears the slots it used with ClearMemoSlots, and need not
// walk all MAX_MEMOS slots per read. `missing` is never set.
int ReadMemoBytes(MemoTable& table, const char* name, const char* data, std::size_t size,
                  FileStatus& diagnosis);

// Releases the texts of slots 0..count-1 and marks them empty (count is
// clamped to 0..MAX_MEMOS); the other slots are not looked at.
void ClearMemoSlots(MemoTable& table, int count);
