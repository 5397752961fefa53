// GuardedOpen: opening a file as a stream (the generator's random source and
// its two logs, memotool's inputs and outputs) so that a shared folder cannot
// turn it against its user.
//
//  - A file opened for writing must pass the shared-folder rule
//    (SharedFolder.h), each link on the way and the file itself, checked
//    again on what was opened before anything is emptied: someone else's
//    link or file in a sticky folder everyone may write to is refused.
//  - Only a regular file is used. A FIFO, a device or a folder is refused
//    with a clear reason, and the check never blocks (a FIFO with nobody at
//    the other end would otherwise hang the program).
//  - A file created for writing gets permissions 0644 (less the umask); an
//    existing one keeps its own, and is emptied only once it has been found
//    to be a regular file.
// Standard library and the system's API only. On Windows the UTF-8 path is
// opened through the wide call (WidePath.h), so any folder name works.
#pragma once

#include "FileStatus.h"

#include <cstdio>
#include <string>

// std::fopen for a UTF-8 path on every system (on Windows through the wide
// call), with no further checks: for inputs a user names on purpose, where a
// pipe is a fair source. Null with errno set on failure.
std::FILE* OpenStream(const std::string& path, const char* mode);

enum class OpenFor { Reading, Writing };

// Opens path as a binary stream for reading ("rb"), or for writing from an
// empty file ("wb"), under the rules above. On success sets file (the caller
// closes it with fclose). On failure file stays null and the reason reads
// "<path>: <what>" (with the system's reason where there is one).
FileStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file);

// The words a failed OpenGuarded uses for purpose ("cannot create", ...).
const char* OpenVerb(OpenFor purpose);
