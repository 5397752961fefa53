// Installer: hands its first two arguments to the install library INSTAIDE
// and ends with the library's result as its exit status.
//
// The library is bound when the program is loaded (see Instaide.h), so a
// missing library, or one without the entry, stops the program before main
// runs. The program itself prints nothing and opens no file; arguments after
// the second are ignored.
#include <cstdio>

#ifndef _WIN32
#include <csignal>
#endif

#include "Instaide.h"

namespace {

// Exit status when the two arguments are missing and the library is not
// called. 64 is the usual "command used wrongly" status (EX_USAGE), out of
// the way of the small results install libraries tend to return.
constexpr int kExitUsage = 64;

constexpr char kUsage[] = "usage: Installer arg1 arg2\n";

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
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    // The strings go on exactly as the command line gave them. The result is
    // the exit status as it is: all 32 bits on Windows, the low 8 on POSIX.
    return InstaideEntry103(argv[1], argv[2]);
}
