#include "QuilletStart.h"

#include <csignal>

#include "CWinApp.h"
#include "QuilletResources.h"

int QuilletStart(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Under a file-size limit a write past it must fail (EFBIG) and take the
    // normal failure path, not end the program with its files half written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    AfxSetResources(&QuilletResources());
    return AfxWinMain(argc, argv);
}
