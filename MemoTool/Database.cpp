#include "Database.h"

#include "Console.h"
#include "GuardedOpen.h"
#include "MemoWalker.h"
#include "PathNames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace memotool {

namespace {

// The file's bytes into bytes; false with reason naming the path.
bool ReadAll(const std::string& path, std::string& bytes, std::string& reason) {
    // Through the file layer: the path as UTF-8 on every system, a regular
    // file only, never waiting on a FIFO.
    std::FILE* opened = nullptr;
    const FileStatus status = OpenGuarded(path, OpenFor::Reading, opened);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, std::fclose);
    if (!status) {
        reason = status.missing() ? path + ": no such file" : status.message;
        if (const std::string hint = MissingDriveCFolder(path); !hint.empty())
            reason += "\n" + hint;
        return false;
    }
    std::error_code ignored;
    const auto size = std::filesystem::file_size(FileSystemPath(path), ignored);
    if (!ignored) bytes.reserve(static_cast<std::size_t>(size));
    char block[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0)
        bytes.append(block, got);
    if (std::ferror(file.get())) {
        reason = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Collects a view of each record's text, lent from the file's bytes, and
// calls damage what the window's reader would silently shorten: a record
// whose bytes hold a NUL, so that its length says more than its text has.
class ViewCollector final : public MemoWalkReporter {
public:
    explicit ViewCollector(std::vector<MemoView>& memos) : memos_(memos) {}
    void Count(std::size_t count) override { memos_.reserve(count); }
    std::string Memo(const MemoRecord& record) override {
        const std::string_view text(record.text, record.length);
        if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
            return "the length says " + std::to_string(text.size()) +
                   " bytes, but the text at offset " + std::to_string(record.offset) +
                   " ends after " + std::to_string(nul) + " (a NUL)";
        }
        memos_.push_back({record.id, text});
        return {};
    }

private:
    std::vector<MemoView>& memos_;
};

}  // namespace

void LoadDatabase(const std::string& path, Database& db) {
    // A folder opens as a file on some systems and then fails to read, and a
    // pipe has no size to check the index against: the reader would report
    // either like damage.
    std::error_code ignored;
    const auto status = std::filesystem::status(FileSystemPath(path), ignored);
    if (std::filesystem::is_directory(status)) {
        db.reason = path + ": is a folder, not a memo database";
        return;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        db.reason = path + ": is not a regular file";
        return;
    }
    if (!ReadAll(path, db.bytes, db.reason)) return;
    MemoBytesSource source(db.bytes.data(), db.bytes.size());
    ViewCollector collector(db.memos);
    const FileStatus diagnosis = WalkMemoRecords(source, path + ": ", collector);
    if (diagnosis) {
        db.state = Readable::kSound;
    } else {
        db.state = Readable::kDamaged;
        db.reason = diagnosis.message;
    }
    db.count = static_cast<int>(db.memos.size());
}

std::string WithoutPath(const std::string& reason, const std::string& path) {
    const std::string prefix = path + ": ";
    return reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason;
}

}  // namespace memotool
