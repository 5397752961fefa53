// PathWalk: the one way any tool finds the file a path names. The path is
// walked one component at a time from an open folder (the root, or the
// current folder): each component is looked at in the folder already open,
// without following a link (fstatat, AT_SYMLINK_NOFOLLOW), a folder is
// opened relative to its parent's descriptor (openat, O_NOFOLLOW), and a
// link is read through the same descriptor (readlinkat) and its target
// walked in turn. Every decision is taken on what was looked at or opened
// there, never on a name looked up earlier, and the shared-folder rule
// (SharedFolder.h) is applied at every hop: to each link, each folder on
// the way and the final entry. At most 40 links are followed, as the kernel
// does. On Windows the same walk runs on names through the wide calls, and
// a device name (NUL, CON, COM1, AUX.txt, ...) is refused at any hop.
//
// Every call goes through FileOps, so a test can act between any two of
// them. Standard library only.
#pragma once

#include <string>

#include "FileOps.h"
#include "FileStatus.h"
#include "SharedFolder.h"

// Where a walk ended: the folder holding the final entry, open, and what the
// entry is. The object owns the folder and closes it (through the FileOps
// that opened it, which must outlive the object).
class WalkedPath {
public:
    WalkedPath() = default;
    ~WalkedPath() { Close(); }
    WalkedPath(const WalkedPath&) = delete;
    WalkedPath& operator=(const WalkedPath&) = delete;

    // Closes the folder; does nothing when none is open.
    void Close();

    OpenFolder folder;       // the folder that holds the final entry
    FileFacts folderFacts;   // what that folder is (owner, mode)
    std::string name;        // the final entry's name in folder
    FileFacts facts;         // what it is, not following a link; exists false when nothing is there
    std::string resolved;    // the path the walk ended at (links followed), for messages
    FileOps* ops = nullptr;  // who opened folder
};

// Walks path for way (see above) and fills walked. Ok when every hop passed
// and the folder of the final entry is open (the entry itself may be
// missing: walked.facts.exists is then false). Refused, naming path, when
// the shared-folder rule stops a hop or path names a Windows device;
// kMissing when a folder on the way does not exist; kFailed otherwise (too
// many links, a hop that changed while it was being followed, a system
// error). A path that names a folder, or ends in a separator, has no final
// entry to use: kFailed. Nothing is created, changed or opened for writing.
FileStatus WalkPath(const std::string& path, WriteWay way, FileOps& ops, WalkedPath& walked);
