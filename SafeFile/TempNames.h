// TempNames: the names of a save's temporary files, and the sweep that
// removes those a dead process left behind. One scheme for every system and
// every writer (the save, the in-place edit's rewrite). Standard library
// only; every file call goes through FileOps.
#pragma once

#include <cstddef>
#include <string>

#include "FileOps.h"

// How many fresh names a creation tries before it gives up.
inline constexpr int kTempNameAttempts = 100;

// Six random letters and digits for a temporary file's name. The name only
// has to be unlikely to clash: creation refuses an existing file and retries.
// Saves run on one thread (the window's), so the generator is not locked.
std::string RandomTempTag();

// The longest file name a folder takes, in bytes (NAME_MAX on POSIX systems;
// on Windows 255 UTF-16 units, which a UTF-8 name of 255 bytes never
// exceeds).
inline constexpr std::size_t kFileNameLimit = 255;

// The name of a save's temporary file for target (a bare file name):
// "<target>.save-<pid>-<tag>". The pattern is ours alone, and the process id
// in it lets a later save tell a leftover of a dead process from the
// temporary file of a save still running. For a target name too long to
// take the suffix within kFileNameLimit, the name part is cut short (never
// inside a UTF-8 character), so any name that fits can be saved.
std::string TempFileName(const std::string& target, long pid, const std::string& tag);

// Whether name is a temporary file of ours for target (TempFileName's
// pattern with a six-letter tag, and target cut short just as TempFileName
// cuts it); fills pid.
bool IsTempFileName(const std::string& name, const std::string& target, long& pid);

// Counts a save as running in this process for as long as it lives, so the
// sweep can tell an earlier save's leftover from a running save's file.
class RunningSave {
public:
    RunningSave();
    ~RunningSave();
    RunningSave(const RunningSave&) = delete;
    RunningSave& operator=(const RunningSave&) = delete;
};

// Removes temporary files of ours for target left in folder by a process
// that has died, or by an earlier save of this process that could not
// remove its own (when no other save of ours runs now). Only regular files
// of this user that match our pattern: a file of a save still running, or of
// someone else, is never touched. Housekeeping only: a failure to list or
// remove changes nothing for the save. Call it inside a RunningSave.
void SweepLeftovers(FileOps& ops, const OpenFolder& folder, const std::string& target);
