// ProcessRun: starts a built program as a process of its own, the way a user
// or a script would, and collects what it left: exit status, standard output
// and standard error. fork and exec on POSIX, CreateProcess on Windows, so
// that the same process tests run on both systems (under Wine too). Test
// support only: the products share no code through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ProcessRequest {
    // The program and its arguments in UTF-8, each passed on as one argument
    // (on Windows as UTF-16, quoted for the C runtime's rules).
    std::vector<std::string> args;
    // Where the program starts; the caller's working folder when empty.
    std::filesystem::path workingFolder;
    // A folder of the caller's in which the output files are made.
    std::filesystem::path outputFolder;
    // Variables set for the program only, on top of the caller's environment
    // (UTF-8 names and values).
    std::vector<std::pair<std::string, std::string>> environment;
    // POSIX only: a file size limit (RLIMIT_FSIZE) in bytes, so that writes
    // past it fail with EFBIG. A test failure on Windows, which has none.
    std::optional<unsigned long long> fileSizeLimit;
};

struct ProcessOutcome {
    bool started = false;
    // The exit status: on POSIX 0..255, or 1000 + the signal that ended it;
    // on Windows the exit code with all 32 bits, as a signed value.
    long long status = -1000;
    std::string out;
    std::string err;
};

// Runs the request to its end. Standard output and error go to new files in
// outputFolder (new names each run: Wine may still hold the last run's), and
// come back as bytes; standard input is the caller's. A program that cannot
// be started is a test failure and comes back with started false.
ProcessOutcome RunProcess(const ProcessRequest& request);

// The whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace test_support
