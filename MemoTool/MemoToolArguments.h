// Arguments: memotool's command line, taken apart and checked before any
// file is touched.
//
//   memotool generate [-n COUNT] [-s SIZE] [-d DIFFERENCES] [--source FILE]
//                     [--out FILE] [--memo-log FILE] [--id-log FILE]
//   memotool dump [--format text|json|tsv] FILE
//   memotool check FILE
//   memotool create [--keep-ids] [--allow-empty] LISTING OUT
//   memotool diff A B
//   memotool --help | --version
//
// An option's value follows it as the next argument, or after '=' for a long
// option (--out=FILE) and directly for a short one (-n50). "--" ends the
// options. A path that names drive C: ("C:\Palm\UserA\...") is mapped the way
// the program's own fixed paths are (DrivePath.h), so a script written for
// Windows runs unchanged. Standard library only.
#pragma once

#include "ListingFormat.h"
#include "TestMemoGenerator.h"

#include <string>
#include <vector>

namespace memotool {

enum class Command { kNone, kHelp, kVersion, kGenerate, kDump, kCheck, kCreate, kDiff };

struct Request {
    Command command = Command::kNone;
    // generate
    FillParameters fill;  // the dialog's defaults unless given
    std::string source;   // the random source
    std::string out;      // generate's database, or create's OUT
    std::string memoLog;
    std::string idLog;
    // dump, check: the database; create: the listing; diff: A
    std::string file;
    std::string other;  // diff: B
    ListingFormat format = ListingFormat::kText;
    bool keepIds = false;
    bool allowEmpty = false;  // create: an empty listing makes an empty database
};

// What went wrong with a command line: the exit status it calls for, and a
// message "argument: reason" (printed after "memotool: ").
struct ArgumentError {
    int status = 0;
    std::string message;
};

// Parses argv[1..argc-1]. Returns true with request filled, or false with
// error set. Fills generate's paths with the program's defaults: random.dat
// in the working folder, the memo database and both logs on drive C:.
bool ParseArguments(const std::vector<std::string>& args, Request& request, ArgumentError& error);

// One line naming every command, for errors.
extern const char* const kUsageLine;
// The whole --help text.
extern const char* const kHelpText;

}  // namespace memotool
