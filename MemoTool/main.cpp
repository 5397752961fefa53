// memotool: the memo database and the test memo generator from the command
// line. See MemoToolArguments.h for the commands and MemoToolExitStatus.h for
// what the exit status tells.
#include "MemoToolArguments.h"
#include "FileOps.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "FileAccess.h"
#include "MemoToolExitStatus.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#ifndef MEMOTOOL_VERSION
#define MEMOTOOL_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    using namespace memotool;
    // A file-size limit then fails the write, which the save reports and
    // recovers from, instead of killing the program half way.
    FailWritesPastTheSizeLimit();
    // Listings are the same bytes on every system: no LF becomes CR LF.
    UseBinaryMode(stdout);
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    Request request;
    ArgumentError error;
    if (!ParseArguments(args, request, error)) {
        Complain(error.message);
        if (error.status == kExitTrouble) Say(stderr, kUsageLine);
        return error.status;
    }
    try {
        switch (request.command) {
        case Command::kHelp:
            Say(stdout, kHelpText);
            return kExitOk;
        case Command::kVersion:
            Say(stdout, "memotool " MEMOTOOL_VERSION "\n");
            return kExitOk;
        case Command::kGenerate:
            return RunGenerate(request);
        case Command::kDump:
            return RunDump(request);
        case Command::kCheck:
            return RunCheck(request);
        case Command::kCreate:
            return RunCreate(request);
        case Command::kDiff:
            return RunDiff(request);
        case Command::kNone:
            break;
        }
    } catch (const std::bad_alloc&) {
        // Saves only replace a file once it is complete, so stopping here
        // leaves every file as it was.
        Complain("not enough memory");
    } catch (const std::exception& e) {
        // No input should get here; if one does, it is trouble with a
        // reason, never an abort.
        Complain(std::string("unexpected failure: ") + e.what());
    }
    return kExitTrouble;
}
