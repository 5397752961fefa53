/*
 * Builds the "path: what" failure reason, adding errno's generic text only when error is nonzero.
 */
#include "FileStatus.h"

#include <system_error>

std::string FileFailure(const std::string& path, const char* what, int error) {
    std::string reason = path + ": " + what;
    if (error != 0) {
        reason += ": " + std::generic_category().message(error);
    }
    return reason;
}
