// TestMemoRun: one run of Fill In Data, from opening its three files to
// closing them, filling a memo table that its caller (the form view) owns.
//
// The window's handler drives it in this order:
//
//     TestMemoRun run;
//     FileStatus opened = run.OpenDefaultFiles();   // before the dialog shows
//     ... if not opened: show opened.message, skip the dialog ...
//     ... dialog; on OK with N, S, D:
//     if (TooManyCharacters(N, S))        -> "Too many characters required!!!"
//     else if (!run.Prepare({N, S, D}))  -> show the reason, view unchanged
//     else { empty the view; run.Generate(table, count, showLine); }
//     FileStatus closed = run.Close();              // always; show a failure
//
// Opening empties both logs, so a run that is cancelled, refused or fails
// before generating leaves them empty. Prepare reads every character the run
// needs before anything is generated, so a source that is too short is found
// while the view still holds its old memos. Nothing here throws; every
// failure comes back as a FileStatus whose reason names the file.
// Standard library only.
#pragma once

#include "CrlfText.h"
#include "MemoStore.h"
#include "TestMemoGenerator.h"

#include <functional>
#include <string>

class TestMemoRun {
public:
    TestMemoRun() = default;
    ~TestMemoRun();  // closes whatever is still open; call Close to see failures
    TestMemoRun(const TestMemoRun&) = delete;
    TestMemoRun& operator=(const TestMemoRun&) = delete;

    // Opens, in this order, the random source for reading, then the
    // identifier log and the memo log for writing (created, or emptied). All
    // three are tried even when one fails, so the logs are empty whatever
    // happens next. Fails when any of the three did not open; the reason
    // names each such file, one per line.
    FileStatus Open(const std::string& sourcePath, const std::string& idLogPath,
                    const std::string& memoLogPath);

    // Open with the program's own files: RANDOM_SOURCE_FILE in the working
    // folder (by its full path, which failures then name) and the two logs
    // mapped by MapWindowsPath.
    FileStatus OpenDefaultFiles();

    // The full UTF-8 path of RANDOM_SOURCE_FILE in the working folder, as
    // OpenDefaultFiles opens it (the bare name if the folder is unknown).
    static std::string DefaultSourcePath();

    // The check made after the dialog's OK and before the view is emptied.
    // Refuses parameters outside the dialog's ranges, a run that would take
    // CHARACTER_LIMIT characters or more (reason TOO_MANY_CHARACTERS_MESSAGE),
    // a run whose files did not all open, and a second call. Then reads the
    // N x S characters the run needs from the source; a source holding fewer
    // is refused with a reason telling how many it holds and how many the run
    // needs. On success Generate may follow.
    FileStatus Prepare(const FillParameters& params);

    // Generates the prepared run into table, which the caller has emptied:
    // for i in 0..N-1 builds text i (each takes S characters); for each kept
    // memo, with k = count, writes the text and "\t\n" to the memo log, puts
    // a copy of the text with its ComputeMemoId in slot k, writes "%d\t%d\n"
    // (i, the slot's id) to the identifier log, calls onKept(k) (may be
    // empty) and advances count. Refuses without touching anything when
    // Prepare has not succeeded, or when the kept memos would not fit after
    // count. A log write that fails does not stop the memos: Close reports
    // it. Fails if a text cannot be allocated; the memos stored until then
    // stay, count included. Runs at most once per successful Prepare.
    // table and count are borrowed for the call.
    FileStatus Generate(MemoTable& table, int& count, const std::function<void(int)>& onKept);

    // In this order: flushes and closes the identifier log, flushes and closes
    // the memo log, closes the source. Reports every failure met on a log
    // since Open (a write, flush or close), one per line. Safe to call
    // at any time and more than once; the run can then be opened again.
    FileStatus Close();

private:
    CrlfReader source_;
    CrlfWriter idLog_;
    CrlfWriter memoLog_;
    FileStatus openStatus_ = FileStatus::Fail("the run's files are not open");
    FillParameters params_;
    std::string characters_;  // the N x S characters Prepare read
    bool prepared_ = false;
    bool used_ = false;  // Prepare has been called since Open
};
