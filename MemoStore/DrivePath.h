// DrivePath: the program's fixed Windows paths, made usable on this system.
//
// The memo database and the generator's logs live at fixed Windows paths
// ("C:\Palm\UserA\ostrel\Ostrel.dat", "c:\memoout.txt", ...). On Windows they
// are used as written. Elsewhere drive C: is a folder: the one named by the
// environment variable QUILLET_DRIVE_C, or ~/.local/share/Quillet/drive_c when
// it is unset or empty. Standard library (and POSIX) only.
#pragma once

#include <string>

// The path to open for windowsPath.
//  - On Windows: windowsPath unchanged (QUILLET_DRIVE_C plays no part).
//  - Elsewhere, a path beginning with drive C: (either case) has "C:" replaced
//    by the drive folder and every backslash turned into '/':
//    "C:\Palm\UserA\ostrel\Ostrel.dat" -> "<drive folder>/Palm/UserA/ostrel/Ostrel.dat".
//  - Any other path (relative, like "random.dat", or on another drive) is
//    returned unchanged.
// The environment is read on every call, so a test may change it between
// calls. Creates nothing on disk.
std::string MapWindowsPath(const std::string& windowsPath);

// The folder that stands for drive C: on this system (see above), without a
// trailing '/'. Not meaningful on Windows, where drive C: is itself.
std::string DriveCFolder();

// When path lies on drive C: (off Windows) in a folder that does not exist,
// one sentence for the user: that folder, how drive C: was found (the folder
// QUILLET_DRIVE_C names, or its default while it is unset) with its value,
// and the advice to create it with mkdir -p or set QUILLET_DRIVE_C.
// Otherwise, and always on Windows, where drive C: is real: "". Looks at
// the file system (is the folder there?) but changes nothing.
std::string MissingDriveCFolderAdvice(const std::string& path);

// For tests only: makes drive C: the folder `folder` in this process, on
// every system, ahead of QUILLET_DRIVE_C, so that a test never touches the
// real C:\Palm on Windows. On Windows the mapped path keeps backslashes.
// An empty folder ends the override. Not thread-safe; tests set it between
// runs, never during one.
void SetDriveCFolderForTests(const std::string& folder);
