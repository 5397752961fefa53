// Installer: hands its first two arguments to the install library INSTAIDE
// and ends with the library's result as its exit status.
//
// The library is bound when the program is loaded (see Instaide.h), so a
// missing library, or one without the entry, stops the program before main
// runs. The program itself prints nothing and opens no file; arguments after
// the second are ignored.
#include <cstdio>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

#include "Instaide.h"

namespace {

// Exit status when the two arguments are missing and the library is not
// called. 64 is the usual "command used wrongly" status (EX_USAGE), out of
// the way of the small results install libraries tend to return.
constexpr int kExitUsage = 64;

constexpr char kUsage[] = "usage: Installer arg1 arg2\n";

// Writes the usage line to standard error: through the console's wide call
// when it is a Windows console, as the same bytes as on Linux otherwise.
void WriteUsage() {
#ifdef _WIN32
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console != nullptr && console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        static constexpr wchar_t kWide[] = L"usage: Installer arg1 arg2\n";
        DWORD written = 0;
        WriteConsoleW(console, kWide, static_cast<DWORD>(std::size(kWide) - 1), &written, nullptr);
        return;
    }
#endif
    std::fputs(kUsage, stderr);
}

}  // namespace

int main(int argc, char* argv[]) {
#ifndef _WIN32
    // The library writes files (the stand-in its log, the real one what it
    // installs). Under a file size limit (ulimit -f) SIGXFSZ would end the
    // program in the middle of that; ignored, the write fails with EFBIG and
    // the library reports it through its result.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // argc can be 0 or 1: nothing past argv[argc] may be read.
    if (argc < 3) {
        WriteUsage();
        return kExitUsage;
    }
    // The strings go on exactly as the command line gave them. The result is
    // the exit status as it is: all 32 bits on Windows, the low 8 on POSIX.
    return InstaideEntry103(argv[1], argv[2]);
}
