// FileAccess: the small file calls whose form differs between systems, for
// callers that would otherwise need the system's headers: a descriptor's
// sync, and a standard stream's binary mode.
// Standard library and the system's API only; FileAccessPosix.cpp and
// FileAccessWindows.cpp hold each system's form (one is built).
#pragma once

#include <cstdio>

// Pushes the data of the open descriptor fd (one the caller owns and keeps)
// to the disk; 0, or the errno value of the failure.
int SyncFileData(int fd);

// Makes stream (standard input or output) pass bytes as they are: on
// Windows a text stream would turn LF into CR LF and stop at ^Z; elsewhere
// streams are binary already and this does nothing.
void UseBinaryMode(std::FILE* stream);
