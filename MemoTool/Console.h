// Console: how memotool talks. Complaints go to standard error as
// "memotool: file: reason"; listings and reports go to standard output
// through a buffer that is handed over in large blocks, so 10,000 memos
// stream out without one write per memo. Everything leaves through the file
// layer's WriteConsoleText, so a Windows console shows the characters.
#pragma once

#include <cstdio>
#include <string>

namespace memotool {

// Prints "memotool: <reason>\n" to standard error, one line per line of
// reason (the store's reasons already begin with the file's path).
void Complain(const std::string& reason);

// Writes the UTF-8 text to stream (standard output or error) as it is, or,
// for a Windows console, through the console's wide call (ConsoleText.h).
// A failure is not reported: a message that cannot be written has nowhere
// else to go.
void Say(std::FILE* stream, const std::string& text);

// When path lies on drive C: (DrivePath.h) in a folder that does not exist,
// a second complaint that names the folder and tells how drive C: is found
// (QUILLET_DRIVE_C); otherwise "". Never on Windows, where drive C: is real.
std::string MissingDriveCFolder(const std::string& path);

// "1 memo", "2 memos": a count of memos as a sentence says it.
std::string MemoCount(int count);

// Standard output, buffered by the caller's appends.
class Output {
public:
    explicit Output(std::FILE* file) : file_(file) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The buffer to append to; Drain hands it over once it is large.
    std::string& Buffer() { return buffer_; }
    void Drain();

    // Writes what is left and flushes. False, with reason naming standard
    // output, if any write failed since construction.
    bool Finish(std::string& reason);

private:
    void WriteAll();

    std::FILE* file_;
    std::string buffer_;
    int error_ = 0;  // errno of the first failed write, or -1 when unknown
};

}  // namespace memotool
