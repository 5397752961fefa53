#include "QuilletStart.h"

#include <cstdio>
#include <cstring>

#include "FileOps.h"
#include "CWinApp.h"
#include "ProjectVersion.h"
#include "QuilletResources.h"
#include "ThisSystem.h"

namespace {

// "--version" anywhere on the command line, where it cannot be anything
// else: off Windows "-" starts every flag, so no document's path begins
// with it, and the framework would ignore the flag. On Windows, where
// Quillet has no console to print to, its version is in the file's
// properties.
bool AsksForTheVersion(int argc, char* argv[]) {
    if (kThisSystemIsWindows) return false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) return true;
    }
    return false;
}

}  // namespace

int QuilletStart(int argc, char* argv[]) {
    // Answered before any window or display is needed, as console tools do.
    if (AsksForTheVersion(argc, argv)) {
        return std::printf("Quillet %s\n", TOOLS_VERSION_TEXT) > 0 && std::fflush(stdout) == 0 ? 0
                                                                                               : 1;
    }
    // Under a file-size limit a write past it must fail (EFBIG) and take the
    // normal failure path, not end the program with its files half written.
    FailWritesPastTheSizeLimit();
    AfxSetResources(&QuilletResources());
    return AfxWinMain(argc, argv);
}
