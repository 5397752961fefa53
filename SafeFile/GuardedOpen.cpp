#include "GuardedOpen.h"

#include <cerrno>
#include <cstring>
#include <system_error>

const char* OpenVerb(OpenFor purpose) {
    return purpose == OpenFor::Reading ? "cannot open for reading" : "cannot create";
}

std::string FileFailure(const std::string& path, const char* what, int error) {
    std::string reason = path + ": " + what;
    if (error != 0) {
        reason += ": " + std::generic_category().message(error);
    }
    return reason;
}
