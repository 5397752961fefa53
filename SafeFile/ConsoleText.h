// ConsoleText: the last step of every message and listing the console tools
// print. Their text is UTF-8 on every system. A Windows console shows bytes in
// its own code page (a path with "Łódź" in it comes out garbled), so text for
// a console goes through the console's wide call instead; text for a file or
// a pipe goes out as the bytes it is, the same bytes as on Linux.
// Standard library and the system's API only; ConsoleTextPosix.cpp and
// ConsoleTextWindows.cpp hold each system's form (one is built).
#pragma once

#include <cstdio>
#include <string_view>

// Writes the UTF-8 text to stream (standard output or standard error; the
// caller keeps it open).
// - On Windows, when the stream is a console (GetConsoleMode succeeds on its
//   handle): the stream's earlier bytes are flushed, then the text is turned
//   into UTF-16 and written with WriteConsoleW. A byte that is not UTF-8
//   shows as U+FFFD; the text is not changed otherwise.
// - Otherwise (a file, a pipe; every stream on POSIX): the bytes go through
//   the stream as they are, with the stream's own mode and buffering.
// Returns true when the whole text was written (for a stream, handed to its
// buffer); false with errno set (EIO when the system gave no errno)
// otherwise.
bool WriteConsoleText(std::FILE* stream, std::string_view text);
