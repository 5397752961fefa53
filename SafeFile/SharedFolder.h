// SharedFolder: the rule that keeps a folder everyone may write to (one with
// the sticky bit, like /tmp) from turning a save against the user who runs it.
//
// In such a folder anyone may create entries, and only the sticky bit keeps
// them from removing each other's. A link planted there by someone else
// decides where our bytes go, and a file planted there decides what they
// land in (and, for a save by root, which owner and mode the result gets).
// So, in a folder that is world-writable and sticky, we refuse:
//  - a symbolic link owned by neither the user we run as (effective uid)
//    nor the folder's owner, whether it leads anywhere or not;
//  - an existing regular file owned by neither of them;
//  - for a write in place (which changes the file, not the name), a regular
//    file with more than one name: through a hard link, bytes would land in a
//    file that lives elsewhere too.
// The kernel has the same rules (protected_symlinks, protected_regular=2),
// but not every system turns them on, and a path we resolve ourselves never
// meets them; so we apply them ourselves, to every file any tool writes.
// A link of the user's own, or any link in a folder that is not shared,
// keeps working. On Windows there are no such folders: everything passes.
// Standard library and the system's API only.
#pragma once

#include "FileStatus.h"

#include <string>

// How the file is going to be written.
enum class WriteWay {
    kReplace,  // a new copy renamed over the name: the old file itself is not written
    kInPlace,  // the file's own bytes are written (or it is emptied and refilled)
    kReading,  // only read: just the rule for links applies (a planted link
               // would choose what we read, and a FIFO there could hang us)
};

// Checks the entry at path itself (a final link is looked at, not followed)
// under the rules above. Ok when nothing is there, or the entry may be used;
// Refused with a message naming path and what was found otherwise. An entry
// that cannot be looked at passes: the open that follows reports it.
FileStatus CheckSharedFolderEntry(const std::string& path, WriteWay way);

// The same rule for a file already opened (descriptor fd) at path, checked
// on what was opened: a file planted between the look at path and the open
// is caught before a byte of it changes. POSIX descriptors; Ok on Windows.
FileStatus CheckOpenedEntry(const std::string& path, int fd, WriteWay way);

// Follows the links at path, one at a time, checking each entry on the way
// (CheckSharedFolderEntry), to the file that is to be written (or read, with
// kReading), which is
// stored in resolved (path itself when it is no link, or when nothing is
// there yet). Fails after 40 links, as the kernel does.
FileStatus ResolveForWriting(const std::string& path, WriteWay way, std::string& resolved);
