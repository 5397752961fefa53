#include "Console.h"

#include "ConsoleText.h"
#include "DrivePath.h"
#include "PathNames.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace memotool {

namespace {

// Blocks of this size keep the writes few without holding much.
constexpr std::size_t kBlock = 1 << 16;

}  // namespace

void Complain(const std::string& reason) {
    std::size_t start = 0;
    while (start <= reason.size()) {
        const std::size_t end = reason.find('\n', start);
        const std::string line = reason.substr(start, end == std::string::npos ? end : end - start);
        Say(stderr, "memotool: " + line + "\n");
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void Say(std::FILE* stream, const std::string& text) {
    WriteConsoleText(stream, text);
}

std::string MissingDriveCFolder(const std::string& path) {
    if (SystemHasDriveLetters()) return {};  // drive C: is the system's own
    const std::string drive = DriveCFolder();
    if (path.rfind(drive + "/", 0) != 0) return {};
    const std::filesystem::path folder = FileSystemPath(path).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return {};
    const char* set = std::getenv("QUILLET_DRIVE_C");
    const std::string how = set != nullptr && *set != '\0'
                                ? "drive C: is the folder QUILLET_DRIVE_C names"
                                : "drive C: is this folder while QUILLET_DRIVE_C is unset";
    return Utf8Of(folder) + ": no such folder (" + how + ", " + drive +
           "); create it with mkdir -p, or set QUILLET_DRIVE_C to the folder that stands for drive "
           "C:";
}

std::string MemoCount(int count) {
    return std::to_string(count) + (count == 1 ? " memo" : " memos");
}

void Output::Drain() {
    if (buffer_.size() >= kBlock) WriteAll();
}

void Output::WriteAll() {
    if (error_ == 0 && !buffer_.empty()) {
        if (!WriteConsoleText(file_, buffer_)) error_ = errno != 0 ? errno : -1;
    }
    buffer_.clear();
}

bool Output::Finish(std::string& reason) {
    WriteAll();
    errno = 0;
    if (error_ == 0 && std::fflush(file_) != 0) error_ = errno != 0 ? errno : -1;
    if (error_ == 0) return true;
    reason = std::string("standard output: cannot write: ") +
             (error_ > 0 ? std::strerror(error_) : "write failed");
    return false;
}

}  // namespace memotool
