// InstaideLog: the stand-in INSTAIDE's log of calls, its own small writer
// (the outside library it stands for shares no code with the rest of the
// suite), keeping the same rules as the suite's file layer.
//
// The path is walked one component at a time from an open folder, never
// looked up by name twice (POSIX):
// - each component is opened relative to its folder's descriptor without
//   following a link (openat, O_PATH | O_NOFOLLOW), and every decision is
//   taken on what was opened (fstat of that descriptor);
// - a link is read through its own descriptor and followed, at most 40 in a
//   row, only when the folder it sits in is not shared (sticky and writable
//   by everyone, as /tmp) or the link belongs to the caller or to that
//   folder's owner: the kernel's protected_symlinks rule, at every hop, the
//   folders of the path included, whatever the kernel's own setting is;
// - the log itself must be a regular file; in a shared folder it must belong
//   to the caller or the folder's owner and have no other name (a hard link
//   of another file); a FIFO, a device or a folder is refused without
//   waiting on it;
// - a new log is created 0600 (its lines hold the arguments of install
//   steps, nobody else's business), and what was opened for writing must be
//   what was checked.
// On Windows the path is UTF-16 from the environment and opened through the
// wide call; a device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with
// any extension) and anything but a file on disk is refused.
#ifndef INSTALLER_INSTAIDELOG_H
#define INSTALLER_INSTAIDELOG_H

#include <string>

namespace instaide {

// A seam for tests that act between two steps of the walk (plant a link,
// swap a file): before each system call the writer makes, beforeStep is
// called with context, the step's number from 0 and a short name of the
// call ("openat", "fstat", "readlinkat", ...). Both may be null; the
// library itself never sets them. context is borrowed for the call.
struct LogSeam {
    void (*beforeStep)(void* context, int step, const char* call) = nullptr;
    void* context = nullptr;
};

// Appends line (one whole line, its line feed included) to the log named by
// path (UTF-8), creating the log when missing. The line leaves in one write
// to a file opened for appending, so lines of calls made at the same time do
// not mix; a write that stops part way is taken back when nothing was
// appended after it. Returns "" when the whole line was written, otherwise
// the reason it was not (the log is then as it was).
std::string AppendToLog(const std::string& path, const std::string& line, const LogSeam& seam = {});

}  // namespace instaide

#endif  // INSTALLER_INSTAIDELOG_H
