// Exit statuses of memotool. Scripts test these numbers, so a status never
// changes meaning once released. check and diff follow cmp and diff: 0 for
// "nothing to report", 1 for "found something", 2 for trouble.
#pragma once

namespace memotool {

enum ExitStatus : int {
    // The command did what was asked: generate and create saved their file;
    // dump printed every memo; check found the file sound; diff found the two
    // databases hold the same memos (in any order).
    kExitOk = 0,
    // diff: the two databases hold different memos.
    kExitDifferent = 1,
    // check and dump: the file is damaged. check still reports how many memos
    // before the damage are readable; dump has printed them.
    kExitDamaged = 1,
    // A bad command line, or a file that cannot be opened, read or written
    // (a failed save leaves the old file as it was). diff also gives this for
    // a damaged database, since comparing part of it would mislead.
    kExitTrouble = 2,
    // generate: -n, -s or -d is not an integer, or lies outside the range the
    // Fill In Data dialog accepts. Nothing was opened or written.
    kExitBadParameter = 3,
    // generate: COUNT x SIZE is 50,000 characters or more ("Too many
    // characters required!!!"). Nothing was opened or written: the logs of
    // the last run are kept, as for a number out of range, since the whole
    // command line is checked before any file is touched. (The window empties
    // them, because it opens the files before it shows its dialog.)
    kExitTooManyCharacters = 4,
    // generate: the random source is missing, a folder, cannot be read, or
    // holds fewer characters than the run takes. Nothing was saved; both logs
    // are left empty.
    kExitSourceUnusable = 5,
    // generate: the memo database was saved, but a log could not be written
    // in full.
    kExitLogFailed = 6,
    // create: the listing is not a dump listing (the message gives the line).
    // Nothing was written.
    kExitBadListing = 7,
    // generate and create: the new file is in place, but its folder could not
    // be synced, so it may not be on disk yet. Not "trouble": the old file is
    // gone, and a script that retries must know the save happened.
    kExitUnconfirmed = 8,
    // generate: the memo database and both logs were saved, but the report
    // line could not be written to standard output (a closed pipe, a full
    // disk). Not "trouble": a script that retries must know the save happened.
    kExitSavedNotReported = 9,
};

}  // namespace memotool
