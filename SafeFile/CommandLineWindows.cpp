/*
 * Windows form: ignores argc and argv and returns Utf8Arguments instead.
 */
#include "CommandLine.h"

#include "WidePath.h"

std::vector<std::string> ProgramArguments(int, char**) {
    return Utf8Arguments();
}
