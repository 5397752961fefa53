#include "Commands.h"

#include "Console.h"
#include "GuardedOpen.h"
#include "PathNames.h"
#include "MemoToolExitStatus.h"
#include "MemoStore.h"
#include "TestMemoRun.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <memory>
#include <new>

namespace memotool {

namespace {

// Whether the random source can be read at all: it is there, it is not a
// folder, and it opens. A run whose files did not all open is "source
// unusable" when the source is among them, as for a source too short.
bool SourceOpens(const std::string& path) {
    // Opened the way the run opens it, without waiting: a FIFO or a device
    // is no source.
    return CheckReadableFile(path).ok();
}

// Complains about each of paths whose drive C: folder is missing.
void ComplainOfMissingFolders(std::initializer_list<const std::string*> paths) {
    std::string told;
    for (const std::string* path : paths) {
        const std::string hint = MissingDriveCFolder(*path);
        if (!hint.empty() && told.find(hint) == std::string::npos) {
            Complain(hint);
            told += hint + "\n";
        }
    }
}

}  // namespace

int RunGenerate(const Request& request) {
    const FillParameters& fill = request.fill;
    // Refused before anything is opened: a command line that asks too much
    // should not cost the tester the logs of the last run.
    if (TooManyCharacters(fill.numMemos, fill.memoSize)) {
        Complain("-n " + std::to_string(fill.numMemos) + " -s " + std::to_string(fill.memoSize) +
                 ": " + TOO_MANY_CHARACTERS_MESSAGE);
        return kExitTooManyCharacters;
    }
    // An output that is the source itself (by identity: a link or a second
    // name counts) would be emptied before the source is read.
    for (const std::string* output : {&request.idLog, &request.memoLog, &request.out}) {
        if (NamesSameFile(request.source, *output)) {
            Complain(*output + ": it is the random source " + request.source +
                     " as well; no file was touched");
            return kExitBadParameter;
        }
    }
    std::unique_ptr<MemoTable> table(new (std::nothrow) MemoTable());
    if (!table) {
        Complain(request.out + ": not enough memory to generate");
        return kExitTrouble;
    }

    // The run as the window drives it: the files open first (both logs are
    // emptied whatever follows), then the source is read in full, then the
    // memos are generated and the logs closed.
    TestMemoRun run;
    if (const FileStatus opened = run.Open(request.source, request.idLog, request.memoLog);
        !opened) {
        Complain(opened.message);
        ComplainOfMissingFolders({&request.idLog, &request.memoLog});
        run.Close();
        return SourceOpens(request.source) ? kExitTrouble : kExitSourceUnusable;
    }
    if (const FileStatus prepared = run.Prepare(fill); !prepared) {
        Complain(prepared.message);
        run.Close();
        return kExitSourceUnusable;
    }
    int count = 0;
    if (const FileStatus generated = run.Generate(*table, count, {}); !generated) {
        Complain(request.out + ": " + generated.message + " Nothing was saved.");
        run.Close();
        return kExitTrouble;
    }
    const FileStatus logs = run.Close();

    // Save File: the kept memos, through the store's atomic save.
    if (const FileStatus saved = WriteMemoFile(request.out.c_str(), count, *table); !saved) {
        Complain(saved.message);
        ComplainOfMissingFolders({&request.out});
        if (!logs) Complain(logs.message);
        return saved.unconfirmed() ? kExitUnconfirmed : kExitTrouble;
    }
    Output out(stdout);
    out.Buffer() += request.out + ": " + MemoCount(count) + " saved (" +
                    std::to_string(fill.numMemos) + " generated, " +
                    std::to_string(fill.numMemos - count) + " left out)\n";
    std::string failure;
    const bool told = out.Finish(failure);
    if (!told) Complain(failure);
    if (!logs) {
        Complain(logs.message);
        return kExitLogFailed;
    }
    // Everything was saved by now: a report line that could not be written
    // must not read as "nothing saved".
    return told ? kExitOk : kExitSavedNotReported;
}

}  // namespace memotool
