// ThisSystem: which kind of system the program is built for, answered in
// this one place so that code choosing between the two kinds of behaviour
// (a drive letter, a slash that starts a flag, the registry) asks the same
// question and can be read, and compiled, on either system.
// Standard library only.
#pragma once

#ifdef _WIN32
inline constexpr bool kThisSystemIsWindows = true;
#else
inline constexpr bool kThisSystemIsWindows = false;
#endif
