/*
 * Opens files for reading or writing by walking the path, refusing any non-regular entry before an
 * open, then inspecting the opened handle and judging it again. The handle is closed on every
 * refusal after the open, so a caller gets an open handle only with Ok. Its checks also serve
 * CheckReadableFile and NamesSameFile.
 */
#include "RegularFile.h"

#include "PathWalk.h"
#include "SharedFolder.h"

#include <system_error>

namespace {

const char* Verb(OpenFor purpose) {
    return purpose == OpenFor::Reading ? "cannot open for reading" : "cannot create";
}

std::string NotRegular(const std::string& path) {
    return path + ": not a regular file; not used";
}

}  // namespace

FileStatus OpenRegularFile(const std::string& path, OpenFor purpose, FileOps& ops,
                           FileHandle& handle, FileFacts& facts) {
    handle = kNoFileHandle;
    // A write changes the file's own bytes, so the stricter in-place rule (other names refused)
    // applies.
    const WriteWay way = purpose == OpenFor::Writing ? WriteWay::kInPlace : WriteWay::kReading;
    WalkedPath walked;
    if (FileStatus status = WalkPath(path, way, ops, walked); !status) {
        if (status.missing()) {
            // A folder on the way is missing: say what could not be done.
            status.message.insert(path.size() + 2, std::string(Verb(purpose)) + ": ");
        }
        return status;
    }
    const FileFacts& named = walked.facts;
    if (!named.exists && purpose == OpenFor::Reading) {
        return FileStatus::Missing(
            path + ": " + Verb(purpose) + ": " +
            std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
    // Decided on what the walk found, before anything is opened: opening a
    // device can do something of its own.
    if (named.exists && !named.regular) {
        return named.link ? FileStatus::Refused(path + ": it is a link; not followed")
                          : FileStatus::Fail(NotRegular(path));
    }
    const std::error_code error = purpose == OpenFor::Reading
                                      ? ops.OpenForReading(walked.folder, walked.name, handle)
                                      : ops.OpenForWriting(walked.folder, walked.name, handle);
    if (error) {
        handle = kNoFileHandle;
        if (error == std::errc::too_many_symbolic_link_levels) {
            return FileStatus::Refused(path +
                                       ": it became a link while being opened; not followed");
        }
        // An open that does not wait reports a FIFO with no other end this way; it is described as
        // not a regular file.
        if (error == std::errc::no_such_device_or_address) {
            return FileStatus::Fail(NotRegular(path));  // a FIFO with nobody at the other end
        }
        return FileStatus::Fail(path + ": " + Verb(purpose) + ": " + error.message());
    }
    // After a successful open every failure goes through here, so the handle is closed and reset
    // before the status returns.
    auto refuse = [&](FileStatus status) {
        (void)ops.Close(handle);
        handle = kNoFileHandle;
        return status;
    };
    if (const std::error_code look = ops.InspectOpen(handle, facts)) {
        return refuse(FileStatus::Fail(path + ": " + Verb(purpose) + ": " + look.message()));
    }
    if (!facts.regular) {
        return refuse(FileStatus::Fail(NotRegular(path)));
    }
    // What was opened is what was judged (or, for a new file, judged now:
    // a file planted between the look and the open is caught here).
    if (named.exists && (facts.device != named.device || facts.inode != named.inode)) {
        return refuse(FileStatus::Fail(path + ": it changed while it was being opened; not used"));
    }
    if (FileStatus status =
            JudgeSharedFolderEntry(walked.folderFacts, facts, way, ops.UserId(), path);
        !status) {
        return refuse(status);
    }
    return FileStatus::Ok();
}

FileStatus CheckReadableFile(const std::string& path, FileOps& ops) {
    FileHandle handle = kNoFileHandle;
    FileFacts facts;
    FileStatus status = OpenRegularFile(path, OpenFor::Reading, ops, handle, facts);
    if (status) {
        (void)ops.Close(handle);
    }
    return status;
}

bool NamesSameFile(const std::string& a, const std::string& b, FileOps& ops) {
    FileFacts facts[2];
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        WalkedPath walked;
        if (!WalkPath(*paths[i], WriteWay::kReading, ops, walked) || !walked.facts.exists) {
            return false;
        }
        facts[i] = walked.facts;
    }
    // A device and inode of both zero counts as unknown, so two unfilled facts never match.
    const bool known = facts[0].device != 0 || facts[0].inode != 0;
    return known && facts[0].device == facts[1].device && facts[0].inode == facts[1].inode;
}
