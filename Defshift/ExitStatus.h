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
  // decimal integer, outside 32 bits, or continued on the next line). The
  // header is unchanged.
  kExitBadValue = 3,
  // The header could not be opened, is not a regular file, is read-only, or a
  // read, write, sync, close or rename failed. The header is unchanged,
  // except when the write in place or the close after it is what failed:
  // then the new definition may stand in it, whole or in part.
  kExitFileError = 4,
  // No definition of the name: "Error! Constant not found!" on standard
  // output. -1 is what the tool has always returned; POSIX shells see 255.
  kExitNotFound = -1,
};

}  // namespace defshift
