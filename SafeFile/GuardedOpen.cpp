/*
 * Opens a regular file that passed the checks in OpenRegularFile through FileOps, empties it only
 * when writing, then hands the handle to a stdio stream.
 */
#include "GuardedOpen.h"

#include <system_error>

FileStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file, FileOps& ops) {
    file = nullptr;
    FileHandle handle = kNoFileHandle;
    FileFacts facts;
    if (FileStatus status = OpenRegularFile(path, purpose, ops, handle, facts); !status) {
        return status;
    }
    if (purpose == OpenFor::Writing) {
        // Truncation comes only after OpenRegularFile has accepted the file, so a refused target
        // keeps its bytes.
        if (const std::error_code error = ops.Truncate(handle)) {
            (void)ops.Close(handle);
            return FileStatus::Fail(path + ": cannot empty: " + error.message());
        }
    }
    file = StreamOfHandle(handle, purpose);
    if (file == nullptr) {
        return FileStatus::Fail(
            path + ": " +
            (purpose == OpenFor::Reading ? "cannot open for reading" : "cannot create"));
    }
    return FileStatus::Ok();
}
