// SharedFolder: the rule that keeps a folder everyone may write to (one with
// the sticky bit, like /tmp) from turning a save against the user who runs it.
//
// In such a folder anyone may create entries, and only the sticky bit keeps
// them from removing each other's. A link planted there by someone else
// decides where our bytes go, a folder planted there decides what lies
// inside it, and a file planted there decides what they land in (and, for a
// save by root, which owner and mode the result gets). So, in a folder that
// is world-writable and sticky, we refuse:
//  - a symbolic link owned by neither the user we run as (effective uid)
//    nor the folder's owner, whether it leads anywhere or not;
//  - for a write, a folder or an existing regular file owned by neither;
//  - for a write in place (which changes the file, not the name), a regular
//    file with more than one name: through a hard link, bytes would land in a
//    file that lives elsewhere too.
// The kernel has the same rules for links and files (protected_symlinks,
// protected_regular=2), but not every system turns them on, and a path we
// walk ourselves never meets them; so we apply them ourselves, at every hop
// of every path any tool opens (PathWalk.h). A link of the user's own, or
// any link in a folder that is not shared, keeps working. On Windows there
// are no such folders: everything passes. Standard library only: the rule
// judges what FileOps found, never a name.
#pragma once

#include <cstdint>
#include <string>

#include "FileOps.h"
#include "FileStatus.h"

// How the file is going to be used.
enum class WriteWay {
    kReplace,  // a new copy renamed over the name: the old file itself is not written
    kInPlace,  // the file's own bytes are written (or it is emptied and refilled)
    kReading,  // only read: just the rule for links applies (a planted link
               // would choose what we read)
};

// True for a folder whose entries anyone may create: sticky and writable by
// others.
bool IsSharedFolder(const FileFacts& folder);

// The rule for entry, found in folder, used for way by the user with id
// user. Ok when it may be used; Refused, with path and what was found, when
// not. A missing entry passes.
FileStatus JudgeSharedFolderEntry(const FileFacts& folder, const FileFacts& entry, WriteWay way,
                                  std::uint64_t user, const std::string& path);
