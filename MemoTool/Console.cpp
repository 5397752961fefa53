/*
 * Sends complaints and reports through WriteConsoleText; Output gathers appended text, Drain
 * writes it once 64 KiB build up, and Finish writes the rest, flushes and reports the first
 * failure.
 */
#include "Console.h"

#include "ConsoleText.h"
#include "DrivePath.h"

#include <cerrno>
#include <cstring>

namespace memotool {

namespace {

// Blocks of this size keep the writes few without holding much.
constexpr std::size_t kBlock = 1 << 16;

}  // namespace

void Complain(const std::string& reason) {
    std::size_t start = 0;
    // An empty reason still prints one bare "memotool: " line; "a\nb" prints two.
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
    return MissingDriveCFolderAdvice(path);
}

std::string MemoCount(int count) {
    return std::to_string(count) + (count == 1 ? " memo" : " memos");
}

void Output::Drain() {
    if (buffer_.size() >= kBlock) WriteAll();
}

void Output::WriteAll() {
    // After the first failure later text is dropped, but the buffer is still cleared so it stops
    // growing.
    if (error_ == 0 && !buffer_.empty()) {
        if (!WriteConsoleText(file_, buffer_)) error_ = errno != 0 ? errno : -1;
    }
    buffer_.clear();
}

bool Output::Finish(std::string& reason) {
    WriteAll();
    // Cleared first so a stale errno is not blamed on fflush.
    errno = 0;
    if (error_ == 0 && std::fflush(file_) != 0) error_ = errno != 0 ? errno : -1;
    if (error_ == 0) return true;
    reason = std::string("standard output: cannot write: ") +
             (error_ > 0 ? std::strerror(error_) : "write failed");
    return false;
}

}  // namespace memotool
