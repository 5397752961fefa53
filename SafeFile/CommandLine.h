// CommandLine: a console program's arguments as UTF-8, the one form of a path
// inside the program. On Windows they are read from the wide command line
// (main's argv is in the ANSI code page, which loses the letters it lacks);
// elsewhere they are argv's bytes as they are.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);
