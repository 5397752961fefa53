// GuardedOpen: opening a file as a stream (the generator's random source and
// its two logs, memotool's inputs and outputs) so that a shared folder cannot
// turn it against its user, and nothing but a regular file is used.
//
//  - The path is found by the walk, under the shared-folder rule at every
//    hop, and opened without waiting (RegularFile.h): someone else's link,
//    folder or file in a sticky folder everyone may write to is refused,
//    and so are a FIFO, a device, a folder and (on Windows) a device name,
//    with a clear reason, before anything is read or emptied.
//  - A file created for writing gets permissions 0644 (less the umask); an
//    existing one keeps its own, and is emptied only once it has been found
//    to be a regular file that passes the rule.
// Standard library only, through FileOps; the stream itself is made in
// GuardedOpenPosix.cpp or GuardedOpenWindows.cpp.
#pragma once

#include "FileOps.h"
#include "FileStatus.h"
#include "RegularFile.h"

#include <cstdio>
#include <string>

// Opens path as a binary stream for reading ("rb"), or for writing from an
// empty file ("wb"), under the rules above. On success sets file (the caller
// closes it with fclose). On failure file stays null and the reason reads
// "<path>: <what>" (with the system's reason where there is one).
FileStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file,
                       FileOps& ops = SystemFileOps());

// The stream for a file SystemFileOps() opened (handle), for reading ("rb")
// or writing ("wb"); the stream owns the file from then on. Null on failure,
// the handle then closed. One per system.
std::FILE* StreamOfHandle(FileHandle handle, OpenFor purpose);
