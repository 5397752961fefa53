/*
 * Returns the arguments after the program name, from Utf8Arguments on Windows or argv elsewhere.
 */
#include "CommandLine.h"

#ifdef _WIN32
#include "WidePath.h"

std::vector<std::string> ProgramArguments(int, char**) {
    return Utf8Arguments();
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // When argc is zero, both ends are argv, so the list is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

#endif
