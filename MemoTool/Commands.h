// Commands: the workers behind memotool's five commands. Each takes its
// checked request (MemoToolArguments.h), writes its report to standard output
// and its complaints to standard error ("memotool: file: reason"), and returns
// the exit status (MemoToolExitStatus.h). None of them throws or exits.
#pragma once

#include "MemoToolArguments.h"

namespace memotool {

// Fill In Data then Save File: opens the random source and empties both
// logs, reads COUNT x SIZE characters, generates the memos (leaving out the
// window DIFFERENCES sets) with both logs written as the window writes them,
// then saves the kept memos to request.out through the store's atomic save.
// COUNT x SIZE of 50,000 or more is refused before any file is opened. A
// failure before the save leaves the database as it was.
int RunGenerate(const Request& request);

// Lists every memo of request.file in request.format. A damaged file lists
// the memos before the damage, then complains.
int RunDump(const Request& request);

// Reports request.file as "N memos, sound", or where it is damaged and how
// many memos before the damage are readable; warns about each identifier
// that does not match its text.
int RunCheck(const Request& request);

// Builds the database request.out from the listing request.file ("-" reads
// standard input). A bad listing is refused with its line number and nothing
// is written.
int RunCreate(const Request& request);

// Compares request.file (A) with request.other (B).
int RunDiff(const Request& request);

}  // namespace memotool
