// QuilletStart: Quillet's start-up, shared by the program's main() and by
// the launcher the process tests and the start-up benchmark run
// (tests/ExitAfterShowMain.cpp). The application object, theApp
// (Quillet.cpp), is constructed before either main() runs.
#pragma once

// Sets the process up (see QuilletStart.cpp), hands the program's resources
// to the framework and runs the framework's entry point; returns its exit code.
// Off Windows, "--version" anywhere on the command line instead prints
// "Quillet <suite version>" on standard output and returns 0 (1 when that
// cannot be written), opening no window.
int QuilletStart(int argc, char* argv[]);
