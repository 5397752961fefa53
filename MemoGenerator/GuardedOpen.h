// GuardedOpen: opening the generator's text files (the random source and the
// two logs) so that a shared folder cannot turn them against their user.
//
//  - A symbolic link is not followed when it lies in a folder that everyone
//    may write to and that has the sticky bit (like /tmp), unless the link
//    belongs to the user running us or to the folder's owner. That is the
//    kernel's protected_symlinks rule; we apply it ourselves because not
//    every system turns it on. Someone else's link there could otherwise
//    make us write our log into any file we may write.
//  - Only a regular file is used. A FIFO, a device or a folder is refused
//    with a clear reason, and the check never blocks (a FIFO with nobody at
//    the other end would otherwise hang the program).
//  - A file created for writing gets permissions 0644 (less the umask); an
//    existing one keeps its own, and is emptied only once it has been found
//    to be a regular file.
// Standard library and POSIX only; on Windows the file is opened plainly.
#pragma once

#include "MemoStore.h"

#include <cstdio>
#include <string>

enum class OpenFor { Reading, Writing };

// Opens path as a binary stream for reading ("rb"), or for writing from an
// empty file ("wb"), under the rules above. On success sets file (the caller
// closes it with fclose). On failure file stays null and the reason reads
// "<path>: <what>" (with the system's reason where there is one).
MemoStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file);
