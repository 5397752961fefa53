// The worker of Defshift: one run, from an open request to a changed header.
// Standard library and the file layer (AtomicFile.h) only; prints nothing.
#pragma once

#include <cstddef>
#include <string>

#include "EditedFile.h"
#include "DefinitionFinder.h"
#include "DefshiftArguments.h"
#include "DefshiftExitStatus.h"

namespace defshift {

// The message the tool prints on standard output, with no line end, when the
// header holds no definition of the name.
inline constexpr const char* kNotFoundMessage = "Error! Constant not found!";

struct Outcome {
    ExitStatus status = kExitChanged;
    // Why the run failed, "<path>: <reason>", for "Defshift: <path>: <reason>";
    // empty on success and for kExitNotFound.
    std::string reason;
};

// The open header as the search reads it: sequentially from its start, the
// first reads small and growing, so that a definition near the top costs no
// more than the bytes up to it while a long header still goes in large
// reads. Borrows the file.
class HeaderReader final : public ByteSource {
public:
    explicit HeaderReader(EditedFile& file) : file_(file) {}
    FileStatus Read(char* buffer, std::size_t capacity, std::size_t& got) override;

private:
    EditedFile& file_;
    std::size_t nextRead_ = 0;  // size of the next read; grows to a cap
};

// Opens the header named by `request`, finds the first definition of the
// name, and writes the new definition: in place when the new text covers the
// old "#define NAME<white space>VALUE" exactly, else through a new copy of the
// header renamed over it. The header is unchanged whenever the outcome is not
// kExitChanged, kExitUnconfirmed or kExitPartlyWritten.
// `request.name` must have passed CheckName().
// `ops` makes every file call (a test may pass its own).
Outcome ChangeConstant(const Request& request, FileOps& ops = SystemFileOps());

}  // namespace defshift
