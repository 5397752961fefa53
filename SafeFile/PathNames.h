// PathNames: what a path's name means on this system, for code that builds,
// compares or maps paths without opening anything. Paths are UTF-8 on every
// system. Standard library only; the system's own rules live in
// PathNamesPosix.cpp and PathNamesWindows.cpp (one is built).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// The std::filesystem form of a UTF-8 path, for the standard library's
// file calls (status, file_size, ...). A path built from a plain std::string
// would be read in the ANSI code page on Windows, which turns the letters it
// lacks into others or fails; taken as UTF-8 it keeps every letter.
inline std::filesystem::path FileSystemPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The UTF-8 form of a std::filesystem path (its string() would be the ANSI
// code page on Windows).
inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// True where "C:" names a drive the system itself knows (Windows); elsewhere
// a drive letter is only a name the program maps to a folder of its own.
bool SystemHasDriveLetters();

// True for a character that separates folders: '/' everywhere, and '\' on
// Windows too.
bool IsFolderSeparator(char c);

// The separator the system writes itself: '\' on Windows, '/' elsewhere.
char NativeFolderSeparator();

// The length of the part of path that names its root and the first
// separator after it: "/" (1), and on Windows "C:\" (3), "C:" (2) or
// "\\server\share\" (up to the separator after the share); 0 for a relative
// path.
std::size_t PathRootLength(const std::string& path);

// True when a and b name the same file by the system's rule for names: the
// same bytes, and on Windows, where names ignore case, the same letters in
// any case (every letter, not only ASCII). Links and ".." are not resolved.
bool SamePathName(const std::string& a, const std::string& b);

// The folder part of path: everything before its last separator ('/', and
// also '\\' on Windows); "." for a bare file name, "/" for a file in the
// root, and on Windows "C:\\" for a file in a drive's root.
std::string FolderOf(const std::string& path);

// The file name part of path: everything after its last separator.
std::string NameOf(const std::string& path);

// True for a path that does not depend on the current folder: "/..." on
// POSIX; "C:..." or "\\\\server..." on Windows.
bool IsAbsolutePath(const std::string& path);

// Where a link's stored target points, seen from the link at linkPath.
std::string LinkDestination(const std::string& linkPath, const std::string& target);

// True for a name that Windows takes for a device, whatever folder it is
// in: CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9, in any case, with any
// extension ("AUX.txt") and trailing dots or spaces. Always false on other
// systems, where devices are told apart by what they are, not by name.
bool IsDeviceName(const std::string& name);

// The user's home folder: $HOME, or where HOME is unset the system's own
// record of it (on POSIX the user's entry in the local password file,
// /etc/passwd; %USERPROFILE% on Windows), or "." when there is none.
std::string HomeFolder();
