// The install library INSTAIDE, as the install front-end sees it.
//
// The real library is INSTAIDE.dll from the handheld's desktop software; it is
// not ours. This project builds a stand-in of the same shape (Instaide.cpp) so
// that the front-end builds, runs and is tested without it.
//
// How the entry is bound:
// - Windows: INSTAIDE.dll exports the entry under ordinal 103 with no name.
//   INSTAIDE.def describes that export; the import library made from it makes
//   Installer.exe import ordinal 103 alone, resolved by the loader when the
//   program starts. InstaideEntry103 is only the name our code and the linker
//   use for it.
// - Linux: ELF has no ordinals, so libINSTAIDE.so exports the entry under the
//   symbol name InstaideEntry103, and the program records the library as
//   needed and resolves the symbol when it starts.
#ifndef INSTALLER_INSTAIDE_H
#define INSTALLER_INSTAIDE_H

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows has more than one calling convention, and which one the real
// library uses is not known here; only 64-bit Windows (one convention) is
// built.
#error "INSTAIDE is only declared for 64-bit Windows"
#endif

#if defined(_WIN32)
#if defined(INSTAIDE_BUILDING_LIBRARY)
// The module-definition file does the exporting, under ordinal 103 and with no
// name; a dllexport here would add a named export beside it.
#define INSTAIDE_API
#else
#define INSTAIDE_API __declspec(dllimport)
#endif
#else
#define INSTAIDE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The library's entry (ordinal 103): carries out the install step named by
// the two strings and returns the library's 32-bit result.
//
// first and second are NUL-terminated single-byte strings in the system's
// code page (on Windows, the ANSI code page), borrowed for the length of the
// call only; the library neither keeps nor changes them. Neither may be null.
// The meaning of the result belongs to the library; the front-end passes it on
// unchanged as its exit status.
//
// The stand-in built here does no installing. Each call:
// - when the environment variable INSTAIDE_LOG names a file, appends one line
//   to it: the first string, a tab, the second string, a line feed. The bytes
//   of both strings are written exactly as received, with no quoting or
//   escaping (so a string that itself holds a tab or a line break is written
//   that way too). The file is created when missing, mode 0600 on POSIX;
//   earlier lines are kept. The path is taken as UTF-16 on Windows (any
//   letters), as bytes on POSIX. Only a regular file is written (on Windows a
//   device name such as NUL is refused), and in a sticky folder writable by
//   everyone a link or file of another user (not the caller, not the
//   folder's owner), or a file with a second name, is refused at every
//   component of the path (InstaideLog.h).
// - returns the value of the environment variable INSTAIDE_RESULT: a decimal
//   integer with an optional sign, or a hexadecimal one starting with 0x, from
//   -2147483648 to 4294967295 (values past 2147483647 give the same 32 bits as
//   on Windows, e.g. 0xC0000005). Unset or empty gives 0.
// - when the log cannot be written, INSTAIDE_RESULT is not a valid value, or an
//   argument is null, writes "INSTAIDE: <what>: <reason>" to stderr and
//   returns -1, so that a failed call never looks like a success.
INSTAIDE_API int InstaideEntry103(const char* first, const char* second);

#ifdef __cplusplus
}
#endif

#endif  // INSTALLER_INSTAIDE_H
