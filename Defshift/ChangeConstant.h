// The worker of Defshift: one run, from an open request to a changed header.
// Standard library and HeaderFile only; prints nothing.
#pragma once

#include <string>

#include "DefshiftArguments.h"
#include "DefshiftExitStatus.h"
#include "SysIo.h"

namespace defshift {

// The message the tool prints on standard output, with no line end, when the
// header holds no definition of the name.
inline constexpr const char* kNotFoundMessage = "Error! Constant not found!";

struct Outcome {
    ExitStatus status = kExitChanged;
    // Why the run failed, for "Defshift: <path>: <reason>"; empty on success
    // and for kExitNotFound.
    std::string reason;
};

// Opens the header named by `request`, finds the first definition of the
// name, and writes the new definition: in place when the new text covers the
// old "#define NAME<white space>VALUE" exactly, else through a new copy of the
// header renamed over it. The header is unchanged whenever the outcome is not
// kExitChanged, kExitUnconfirmed or kExitPartlyWritten.
// `request.name` must have passed CheckName().
// `io` makes the header's writes, syncs and closes (a test may pass its own).
Outcome ChangeConstant(const Request& request, SysIo& io = SystemIo());

}  // namespace defshift
