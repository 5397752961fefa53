// Defshift: changes the value of one integer constant in a C header.
//
//   Defshift <header> <name> <operation> <amount>
//
// Operation 1 adds the amount, 2 subtracts it, 3 sets the value to it; any
// other number writes the value back unchanged. See DefshiftExitStatus.h for
// what the exit status tells.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "FileOps.h"
#include "ChangeConstant.h"
#include "CommandLine.h"
#include "ConsoleText.h"
#include "DefshiftArguments.h"
#include "DefshiftExitStatus.h"

int main(int argc, char** argv) {
    using namespace defshift;
    FailWritesPastTheSizeLimit();
    if (argc - 1 < kRequiredArguments) return kExitTooFewArguments;

    // UTF-8 on every system (CommandLine.h), so a header in a folder with any
    // name is found on Windows too.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<const char*> utf8{argv[0]};
    for (const std::string& argument : arguments)
        utf8.push_back(argument.c_str());
    const Request request = ParseCommandLine(static_cast<int>(utf8.size()), utf8.data());
    Outcome outcome;
    if (const std::string why = CheckName(request.name); !why.empty()) {
        outcome = {kExitBadName, request.path + ": " + why};
    } else {
        try {
            outcome = ChangeConstant(request);
        } catch (const std::exception& e) {
            // Out of memory, say. Nothing is written until the new definition
            // is ready, and a failed write puts the old bytes back, so the
            // header is as it was.
            outcome = {kExitFileError,
                       request.path + ": cannot change the header: " + std::string(e.what())};
        }
    }
    if (outcome.status == kExitNotFound) {
        WriteConsoleText(stdout, kNotFoundMessage);
    } else if (outcome.status != kExitChanged) {
        // The reason names the header by its UTF-8 path: a Windows console
        // shows it through its wide call (ConsoleText.h).
        WriteConsoleText(stderr, "Defshift: " + outcome.reason + "\n");
    }
    return outcome.status;
}
