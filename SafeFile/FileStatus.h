// FileStatus: how a file operation ended, as a code and a message fit to show
// the user. The one result shape of the memo store, the generator, memotool
// and Defshift; nothing here throws or exits.
#pragma once

#include <string>
#include <utility>

enum class FileCode {
    kOk,           // done
    kMissing,      // there is no file at the path (a reader may take it as "nothing saved yet")
    kUnconfirmed,  // the new content is in place, but its last sync failed:
                   // it may not survive a power loss
    kRefused,      // not attempted: the target is one a shared folder makes
                   // unsafe to write (someone else's link or file); nothing written
    kPartly,       // a write in place stopped part way and the old bytes could
                   // not be put back: the file may hold part of the new bytes
    kFailed,       // failed; the old file (if any) is as it was
    kDeclined,     // not attempted: the caller's confirmation said no; nothing written
};

struct FileStatus {
    FileCode code = FileCode::kOk;
    std::string message;  // empty when ok

    explicit operator bool() const { return code == FileCode::kOk; }
    bool ok() const { return code == FileCode::kOk; }
    bool missing() const { return code == FileCode::kMissing; }
    bool unconfirmed() const { return code == FileCode::kUnconfirmed; }
    bool refused() const { return code == FileCode::kRefused; }

    static FileStatus Ok() { return {}; }
    static FileStatus Fail(std::string why) { return {FileCode::kFailed, std::move(why)}; }
    static FileStatus Missing(std::string why) { return {FileCode::kMissing, std::move(why)}; }
    static FileStatus Unconfirmed(std::string why) {
        return {FileCode::kUnconfirmed, std::move(why)};
    }
    static FileStatus Refused(std::string why) { return {FileCode::kRefused, std::move(why)}; }
    static FileStatus Partly(std::string why) { return {FileCode::kPartly, std::move(why)}; }
};

// "path: what: system reason" (errno's text), the form of a failure reason;
// with error 0 just "path: what".
std::string FileFailure(const std::string& path, const char* what, int error);
