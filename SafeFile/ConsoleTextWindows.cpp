// ConsoleText on Windows: WriteConsoleW for a console, the bytes as they are
// for anything else.
#include "ConsoleText.h"

#include <cerrno>
#include <cstddef>
#include <io.h>
#include <string>
#include <windows.h>

namespace {

// Pieces of at most this many UTF-16 units per WriteConsoleW: older consoles
// refuse one write larger than their 64 KiB buffer of shared memory.
constexpr std::size_t kPiece = 8192;

bool WriteBytes(std::FILE* stream, std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) == text.size()) return true;
    if (errno == 0) errno = EIO;
    return false;
}

// The console behind stream, or null when the stream is a file, a pipe or
// has no handle at all (a program started without a console).
HANDLE ConsoleOf(std::FILE* stream) {
    const int fd = _fileno(stream);
    if (fd < 0) return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) {
        return nullptr;
    }
    return handle;
}

}  // namespace

bool WriteConsoleText(std::FILE* stream, std::string_view text) {
    if (text.empty()) return true;
    const HANDLE console = ConsoleOf(stream);
    if (console == nullptr) return WriteBytes(stream, text);

    // Bytes still in the stream's buffer were written before this text.
    if (std::fflush(stream) != 0) return false;
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (units <= 0) {
        errno = EILSEQ;
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    std::size_t done = 0;
    while (done < wide.size()) {
        std::size_t piece = wide.size() - done < kPiece ? wide.size() - done : kPiece;
        // A character made of two units stays in one piece.
        const wchar_t last = wide[done + piece - 1];
        if (piece > 1 && done + piece < wide.size() && last >= 0xD800 && last <= 0xDBFF) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(piece), &written,
                           nullptr) ||
            written == 0) {
            errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}
