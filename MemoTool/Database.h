// Database: reads a memo database for dump, check and diff, and tells a file
// that cannot be read at all from one that is damaged.
//
// The store's distrustful reader does the reading; this only adds the
// question a script needs answered first: could the file be opened as a
// file? Standard library only.
#pragma once

#include "MemoStore.h"

#include <memory>
#include <string>
#include <string_view>

namespace memotool {

enum class Readable { kSound, kDamaged, kUnreadable };

struct Database {
    std::unique_ptr<MemoTable> table;  // slots 0..count-1 hold the memos read
    int count = 0;
    Readable state = Readable::kUnreadable;
    // kDamaged: the store's diagnosis, naming the path and the record (from
    // 1); kUnreadable: why the file could not be read, naming the path.
    std::string reason;

    // The text of memo i (0-based) as bytes.
    std::string_view Text(int i) const;
    int16_t Id(int i) const { return (*table)[static_cast<std::size_t>(i)].id; }
};

// Reads the database at path. Memos before a damage are kept.
Database LoadDatabase(const std::string& path);

// reason without its leading "path: ", when it has one.
std::string WithoutPath(const std::string& reason, const std::string& path);

}  // namespace memotool
