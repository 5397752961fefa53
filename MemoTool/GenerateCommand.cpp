#include "Commands.h"

#include "Console.h"
#include "MemoToolExitStatus.h"
#include "MemoStore.h"
#include "TestMemoRun.h"

#include <cstdio>
#include <string>
#include <memory>
#include <new>

namespace memotool {

int RunGenerate(const Request& request) {
    const FillParameters& fill = request.fill;
    // Refused before anything is opened: a command line that asks too much
    // should not cost the tester the logs of the last run.
    if (TooManyCharacters(fill.numMemos, fill.memoSize)) {
        Complain("-n " + std::to_string(fill.numMemos) + " -s " + std::to_string(fill.memoSize) +
                 ": " + TOO_MANY_CHARACTERS_MESSAGE);
        return kExitTooManyCharacters;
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
    if (const FileStatus opened = run.Open(request.source, request.idLog, request.memoLog); !opened) {
        Complain(opened.message);
        run.Close();
        return kExitTrouble;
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
    return told ? kExitOk : kExitTrouble;
}

}  // namespace memotool
