// WidePath: a path's two forms on Windows. Inside the program every path is
// UTF-8, on every system; on Windows it reaches the system only through the
// wide (UTF-16) calls, converted here, so no name ever passes through the
// ANSI code page (which would turn letters it lacks into look-alikes).
// Windows only (WidePath.cpp is built there alone).
#pragma once

#include <string>
#include <vector>

// The UTF-16 form of a UTF-8 path. A path that is not valid UTF-8 gives an
// empty string, which every system call refuses: it is never changed into
// another name. An absolute path of 248 characters or more (where the
// classic calls stop) is made full, with backslashes, and given the "\\?\"
// prefix that lifts the limit.
std::wstring WidePath(const std::string& utf8);

// The full form of path (current folder and drive made explicit, with
// backslashes), or an empty string when the system cannot make one.
std::wstring FullWidePath(const std::wstring& path);

// The UTF-8 form of a UTF-16 path (from the system).
std::string Utf8Path(const std::wstring& wide);

// The program's arguments (without the program's name) as UTF-8, taken from
// the wide command line, so that an argument naming a file in a folder like
// "C:\Users\Łukasz" keeps every letter.
std::vector<std::string> Utf8Arguments();
