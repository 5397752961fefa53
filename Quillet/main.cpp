// Quillet's entry point: the program's start-up (QuilletStart.h) and nothing
// else.
#include "QuilletStart.h"

int main(int argc, char* argv[]) {
    return QuilletStart(argc, argv);
}
