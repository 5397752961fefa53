// Exit statuses of Defshift. Scripts that drive the tool test these numbers,
// so they never change meaning once released.
#pragma once

namespace defshift {

enum ExitStatus : int {
    // The definition was found and rewritten.
    kExitChanged = 0,
    // Fewer than four arguments: nothing was opened, read or printed.
    kExitTooFewArguments = 1,
    // The constant name is empty or holds white space, so no definition line
    // could ever name it; nothing was opened.
    kExitBadName = 2,
    // The definition was found but its value cannot be changed as asked (not a
    // decimal integer, outside 32 bits, or continued on the next line), or its
    // line is longer than kMaxDefinitionLine (1 MiB). The header is unchanged.
    kExitBadValue = 3,
    // The header could not be opened, is not a regular file, is read-only, was
    // replaced by another file during the run, or a read, write, sync, close
    // or rename failed before the header was changed. The header is unchanged:
    // running the tool again is safe.
    kExitFileError = 4,
    // The header holds the new definition, but it could not be confirmed on
    // disk: the sync or the close after the write in place failed, or the
    // folder could not be synced after the rename. Do not run the same change
    // again; check the header (and the disk).
    kExitUnconfirmed = 5,
    // The write in place stopped part way and the old value could not be put
    // back: the definition line may be changed in part. Check the header.
    kExitPartlyWritten = 6,
    // No definition of the name: "Error! Constant not found!" on standard
    // output. -1 is what the tool has always returned; POSIX shells see 255.
    kExitNotFound = -1,
};

}  // namespace defshift
