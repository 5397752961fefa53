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

#ifndef _WIN32
#include <csignal>
#endif

#include <string>
#include <vector>

#include "CommandLine.h"
#include "DefshiftArguments.h"
#include "ChangeConstant.h"
#include "DefshiftExitStatus.h"

namespace {

void Complain(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "Defshift: %s: %s\n", path.c_str(), reason.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace defshift;
#ifndef _WIN32
    // Under a file size limit (ulimit -f) a write past it would kill the tool
    // with SIGXFSZ part way through, leaving its copy behind. Ignored, the
    // write fails with EFBIG and takes the ordinary failure path: the header
    // stays as it was and the reason is reported.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (argc - 1 < kRequiredArguments) return kExitTooFewArguments;

    // UTF-8 on every system (CommandLine.h), so a header in a folder with any
    // name is found on Windows too.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<const char*> utf8{argv[0]};
    for (const std::string& argument : arguments)
        utf8.push_back(argument.c_str());
    const Request request = ParseCommandLine(static_cast<int>(utf8.size()), utf8.data());
    if (const std::string why = CheckName(request.name); !why.empty()) {
        Complain(request.path, why);
        return kExitBadName;
    }

    Outcome outcome;
    try {
        outcome = ChangeConstant(request);
    } catch (const std::exception& e) {
        // Out of memory, say. Nothing is written until the new definition is
        // ready, and a failed write puts the old bytes back, so the header is as
        // it was.
        outcome.status = kExitFileError;
        outcome.reason = std::string("cannot change the header: ") + e.what();
    }
    if (outcome.status == kExitNotFound) {
        std::fputs(kNotFoundMessage, stdout);
    } else if (outcome.status != kExitChanged) {
        Complain(request.path, outcome.reason);
    }
    return outcome.status;
}
