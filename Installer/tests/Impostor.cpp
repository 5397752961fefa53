// A library named INSTAIDE with the entry, that is not the one beside the
// program: if the program ever calls it, it says so on stderr and returns 99.
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int InstaideEntry103(const char*, const char*) {
    std::fputs("impostor called\n", stderr);
    return 99;
}
