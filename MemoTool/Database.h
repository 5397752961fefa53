// Database: reads a memo database for dump, check and diff, and tells a file
// that cannot be read at all from one that is damaged.
//
// The file is read whole into one buffer and the store checks it record by
// record (MemoWalker.h), lending each memo's bytes from that buffer: the
// memory a command needs is the file's size, whatever its records claim
// (10,000 records naming one 32,767-byte text cost 113 KB, not 327 MB).
// This adds the question a script needs answered first, could the file be
// opened as a file, and one check the window's reader leaves out: a record
// whose length disagrees with its text (a NUL inside the bytes it names) is
// damage. Standard library only.
#pragma once

#include "MemoStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memotool {

// One memo as it lies in the file's bytes: its identifier as stored and its
// bytes (the record's length of them, the NUL after them not included),
// lent from Database::bytes.
struct MemoView {
    int16_t id = 0;
    std::string_view text;
};

enum class Readable { kSound, kDamaged, kUnreadable };

struct Database {
    std::string bytes;            // the whole file
    std::vector<MemoView> memos;  // the memos before any damage, lent from bytes
    int count = 0;
    Readable state = Readable::kUnreadable;
    // kDamaged: the store's diagnosis, naming the path and the record (from
    // 1); kUnreadable: why the file could not be read, naming the path.
    std::string reason;

    // The text of memo i (0-based) as bytes.
    std::string_view Text(int i) const { return memos[static_cast<std::size_t>(i)].text; }
    int16_t Id(int i) const { return memos[static_cast<std::size_t>(i)].id; }

    Database() = default;
    Database(const Database&) = delete;  // the views point into bytes
    Database& operator=(const Database&) = delete;
};

// Reads the database at path. Memos before a damage are kept.
// Fills db, which is empty, from the file.
void LoadDatabase(const std::string& path, Database& db);

// reason without its leading "path: ", when it has one.
std::string WithoutPath(const std::string& reason, const std::string& path);

}  // namespace memotool
