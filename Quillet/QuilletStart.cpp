#include "QuilletStart.h"

#include "FileOps.h"
#include "CWinApp.h"
#include "QuilletResources.h"

int QuilletStart(int argc, char* argv[]) {
    // Under a file-size limit a write past it must fail (EFBIG) and take the
    // normal failure path, not end the program with its files half written.
    FailWritesPastTheSizeLimit();
    AfxSetResources(&QuilletResources());
    return AfxWinMain(argc, argv);
}
