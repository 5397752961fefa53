// AfxSignals: a request to end the program from outside (SIGTERM from
// `kill`, SIGINT from Ctrl+C in the terminal, SIGHUP when the terminal or a
// virtual display session goes) closes the main window the way File > Exit
// does, so the program's exit step still runs (the recent-file list is
// saved). A modal window that is open is answered as by Esc first (Cancel,
// or No where the question has no Cancel), so no question is left half-run.
// A second request of the same kind ends the process at once, as the
// system's default would.
//
// The signal handler itself only writes one byte to a pipe; everything else
// runs on the window thread when the event loop reads it. On systems without
// these signals (Windows) nothing is installed.
#pragma once

#include <functional>

// Installs the handlers; close is called on the window thread for each
// request once no modal window is open. Called once, before the event loop;
// close must stay callable for the rest of the process.
void AfxCloseOnTerminationSignals(std::function<void()> close);
