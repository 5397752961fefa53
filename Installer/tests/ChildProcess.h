// Runs a program as a child process for the tests, with a chosen argument
// vector and environment, and collects what it wrote and how it ended.
#ifndef INSTALLER_TESTS_CHILDPROCESS_H
#define INSTALLER_TESTS_CHILDPROCESS_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How a child process ended.
struct ChildResult {
    bool started = false;  // false when the process could not be created
    bool exited = false;   // true when it ended through exit (status is valid)
    int status = -1;       // its exit status, 0 to 255
    std::string out;       // everything it wrote to stdout
    std::string err;       // everything it wrote to stderr
};

// The environment changes for one run, on top of the test's own environment.
// A name mapped to a value sets it; a name mapped to std::nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Runs program with exactly argv as its argument vector (argv[0] included,
// so an empty argv gives the program no arguments at all), stdin from
// /dev/null, and stdout and stderr captured through files in scratch, a
// folder that must exist. Waits for the process to end.
ChildResult RunChild(const std::filesystem::path& program, const std::vector<std::string>& argv,
                     const EnvChanges& env, const std::filesystem::path& scratch);

// Reads a whole file as bytes; std::nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

#endif  // INSTALLER_TESTS_CHILDPROCESS_H
