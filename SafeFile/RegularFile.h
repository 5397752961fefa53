// RegularFile: the one way any tool opens a file it reads or writes as a
// whole (a random source, a log, memotool's inputs and outputs, the memo
// file's reader): found by the walk (PathWalk.h), under the shared-folder
// rule at every hop, and opened without waiting, so that a FIFO, a device
// or (on Windows) a device name is refused with a clear reason before
// anything is read, emptied or written. Standard library only, through
// FileOps.
#pragma once

#include <string>

#include "FileOps.h"
#include "FileStatus.h"

enum class OpenFor { Reading, Writing };

// Opens path: for reading, an existing regular file; for writing, a regular
// file or a new one (0644 less the umask), not emptied. On success handle
// is open (the caller closes it through ops) and facts tells what it is.
// Refused (someone else's link or file in a shared folder, a device name),
// kMissing (no such file to read), or kFailed ("<path>: not a regular file;
// not used", a system error, a file that changed while it was being opened).
FileStatus OpenRegularFile(const std::string& path, OpenFor purpose, FileOps& ops,
                           FileHandle& handle, FileFacts& facts);

// Whether path names a regular file that can be opened for reading without
// blocking (it is opened and closed again): what a caller checks before it
// hands the path to a library that would open it itself.
FileStatus CheckReadableFile(const std::string& path, FileOps& ops = SystemFileOps());

// Whether a and b name one and the same existing file (the same device and
// inode, or the same volume and file index on Windows), links followed.
// False when either cannot be found.
bool NamesSameFile(const std::string& a, const std::string& b, FileOps& ops = SystemFileOps());
