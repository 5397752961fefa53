#include "Database.h"

#include "GuardedOpen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace memotool {

std::string_view Database::Text(int i) const {
    const char* text = GetMemoText(*table, i);
    return text == nullptr ? std::string_view() : std::string_view(text);
}

Database LoadDatabase(const std::string& path) {
    Database db;
    // A folder opens as a file on some systems and then fails to read, and a
    // pipe has no size to check the index against: the reader would report
    // either like damage.
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
        db.reason = path + ": is a folder, not a memo database";
        return db;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        db.reason = path + ": is not a regular file";
        return db;
    }
    errno = 0;
    if (std::FILE* probe = OpenStream(path, "rb")) {
        std::fclose(probe);
    } else {
        const int error = errno;
        db.reason = path + (error == ENOENT ? std::string(": no such file")
                                            : ": cannot open: " + std::string(std::strerror(error)));
        return db;
    }
    db.table.reset(new (std::nothrow) MemoTable());
    if (!db.table) {
        db.reason = path + ": not enough memory to read the file";
        return db;
    }
    FileStatus diagnosis;
    db.count = ReadMemoFile(*db.table, path.c_str(), diagnosis);
    if (diagnosis) {
        db.state = Readable::kSound;
    } else {
        // Gone between the probe and the read: as unreadable as before it.
        db.state = diagnosis.missing() ? Readable::kUnreadable : Readable::kDamaged;
        db.reason = diagnosis.message;
    }
    return db;
}

std::string WithoutPath(const std::string& reason, const std::string& path) {
    const std::string prefix = path + ": ";
    return reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason;
}

}  // namespace memotool
