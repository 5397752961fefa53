// AtomicFile: replace a file's whole content without ever destroying the only
// copy, and without showing the new content to anyone early.
//
// One save, in this order:
//  1. The path is walked once (PathWalk.h), one component at a time on open
//     folders: a symbolic link (or a chain of them) is followed to the file
//     it names, so saving through a link replaces that file and keeps the
//     link. The walk ends with the folder of that file open; every later
//     step works through that open folder, never through the path again.
//  2. Our own temporary files left in that folder by a process that died
//     mid-save (see TempFileName) are removed.
//  3. The old file, if there is one, is opened to be looked at (never
//     followed, never waited on); what was opened decides. A file nobody
//     may write (no write bit: chmod 444, or the read-only attribute on
//     Windows) is refused, as Defshift refuses it.
//  4. The new bytes go to a temporary file created with permissions 0600
//     (nobody else can read it), in the same folder: on Linux an unnamed one
//     (O_TMPFILE), which a crash cannot leave behind; a named one where the
//     file system has no unnamed files. It is then given the old file's
//     owner and group (where this user may), permissions, and after the
//     bytes its ACL and extended attributes; a failure there is a failed
//     save, never a copy that silently lost them.
//  5. It is synced, given its name (an unnamed file only now), and closed.
//     The target is checked to be the very file that was opened in step 3,
//     unchanged (same device and inode, size and change time; or still
//     absent); if someone swapped it, appended to it or changed it
//     meanwhile, the save is refused and that file is left as it is.
//  6. The temporary file is renamed over the target in one step, and the
//     folder is synced so the rename itself survives a power loss.
// Until the rename the old file is untouched; on any failure before it, the
// temporary file is removed and the old file stays byte for byte as it was.
//
// Each link and folder met in step 1, and the file itself, must pass the
// shared-folder rule (SharedFolder.h): in a sticky folder everyone may write to, a link or
// file planted by someone else is refused and nothing is written anywhere.
// The new file keeps the old one's owner and group where this user may give
// them (root; or the group, to a member of it), and is never more open than
// the old file (see step 4; KeptPermissions).
//
// Every system call goes through FileOps, so a test can fail any single step
// (once, or from then on) and check what is left on disk. Standard library
// and the OS API only. Paths are UTF-8 on every system; on Windows they reach
// the system through the wide (UTF-16) calls.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>

#include "FileOps.h"
#include "FileStatus.h"

// The permission bits a new copy of an old file gets, given which of the old
// file's owner and group it could keep: never set-user-ID unless the owner
// was kept, never set-group-ID unless the group was, and when the group is
// not kept the group gets no more than everyone else, so nobody gains access.
unsigned KeptPermissions(unsigned old, bool ownerKept, bool groupKept);

// Makes the file at path (or the file a link at path names) hold exactly the
// bytes of the ranges, in order, through the steps described above. The
// ranges are only read during the call. Ok when the new content is in place
// and on disk; kUnconfirmed when it is in place but the folder sync failed;
// kRefused (nothing written) for a target the shared-folder rule forbids;
// kFailed otherwise, the old file as it was. The message names the path and
// the step that failed, and says what became of the file.
FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops);

// Called once the target's folder is open and the target has been looked at
// (facts of what is there; exists false when nothing is), before anything is
// written. Returning false ends the save with FileCode::kDeclined and writes
// nothing.
using ReplaceConfirm = std::function<bool(const FileFacts& target)>;

// ReplaceFileContents as above, asking confirm (when it is set) before
// anything is written, about the very file the save has found.
FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops, const ReplaceConfirm& confirm);

// How a replace puts its content into the temporary file: returns the error
// and the step it failed in ("write the new copy", say).
using WriteContent = std::function<std::error_code(FileHandle temp, std::string& step)>;

// The part of a replace both ReplaceFileContents and EditedFile::ReplaceRange
// make, from the sweep on, for the file name in folder, which before tells
// of (or of its absence), and which the caller holds open as oldFile (the
// ACL and extended attributes are copied from it; kNoFileHandle when there
// is no old file). beforeReplace runs once the copy is closed and
// before the name is looked at again (EditedFile closes the file it read
// there: Windows replaces no file that is open); a failure there ends the
// replace. folderNotSynced words the one failure after the rename. where
// names the file in messages. A file opened by the caller stays the
// caller's to close on every other way out. Every borrowed argument is used
// only during the call.
FileStatus ReplaceThroughCopy(
    FileOps& ops, const OpenFolder& folder, const std::string& name, const FileFacts& before,
    FileHandle oldFile, const std::string& where, const WriteContent& writeContent,
    const std::function<FileStatus()>& beforeReplace,
    const std::function<FileStatus(const std::error_code&)>& folderNotSynced);
