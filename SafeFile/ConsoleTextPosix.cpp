// ConsoleText on POSIX: a terminal takes UTF-8 as it is, so every stream gets
// the bytes unchanged.
#include "ConsoleText.h"

#include <cerrno>

bool WriteConsoleText(std::FILE* stream, std::string_view text) {
    if (text.empty()) return true;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) == text.size()) return true;
    if (errno == 0) errno = EIO;
    return false;
}
