#include "EditedFile.h"

#include "AtomicFile.h"
#include "PathNames.h"
#include "PathWalk.h"
#include "SharedFolder.h"
#include "TempNames.h"

#include <memory>
#include <string>

namespace {

// Copies move through a buffer of this size; it is also the largest read.
constexpr std::size_t kCopySize = std::size_t{1} << 20;

// What a change refused because someone else changed the file says.
constexpr const char* kChangedMeanwhile =
    "it was changed by someone else while it was being read; it was left as it is";

// What a change made to a file that no longer has the name says.
constexpr const char* kReplacedMeanwhile =
    "it was replaced by another file meanwhile; the file under that name is unchanged";

// What a failure after the whole new text went into the file in place says.
constexpr const char* kUnconfirmedText = ": changed, but could not be confirmed on disk: ";

}  // namespace

EditedFile::~EditedFile() {
    CloseQuietly();
    ops_.CloseFolder(folder_);
}

FileStatus EditedFile::Failed(const std::string& why) const {
    return FileStatus::Fail(path_ + ": " + why);
}

void EditedFile::CloseQuietly() {
    if (handle_ != kNoFileHandle) {
        (void)ops_.Close(handle_);
        handle_ = kNoFileHandle;
    }
}

FileStatus EditedFile::Close() {
    if (handle_ == kNoFileHandle) {
        return FileStatus::Ok();
    }
    const std::error_code error = ops_.Close(handle_);
    handle_ = kNoFileHandle;
    return error ? Failed("close error: " + error.message()) : FileStatus::Ok();
}

FileStatus EditedFile::Open(const std::string& path) {
    path_ = path;
    // The one walk of the path, link by link and folder by folder, each hop
    // judged by the shared-folder rule: in a sticky folder everyone may
    // write to, someone else's link, folder or file is refused. Whatever a
    // link points to later, the run reads and changes the file it leads to
    // now, through the folder the walk left open.
    WalkedPath walked;
    if (FileStatus status = WalkPath(path, WriteWay::kInPlace, ops_, walked); !status) {
        if (status.missing()) {
            status.code = FileCode::kFailed;
        }
        return status;
    }
    name_ = walked.name;
    folder_ = walked.folder;
    walked.folder = OpenFolder{};  // ours from now on, closed by the destructor
    const FileFacts folderFacts = walked.folderFacts;
    const FileFacts& named = walked.facts;

    const char* const kMoved = "its path changed while it was being opened";
    if (!named.exists) {
        return Failed(std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
    if (named.link) {
        return Failed(kMoved);
    }
    if (!named.regular) {
        return Failed("not a regular file");
    }
    if ((named.permissions & 0222u) == 0) {
        return Failed("the file is read-only");
    }
    if (const std::error_code error = ops_.OpenExisting(folder_, name_, handle_)) {
        return Failed(error == std::errc::too_many_symbolic_link_levels ? kMoved : error.message());
    }
    if (const std::error_code error = ops_.InspectOpen(handle_, opened_)) {
        CloseQuietly();
        return Failed(error.message());
    }
    if (!opened_.regular) {
        CloseQuietly();
        return Failed("not a regular file");
    }
    if (opened_.device != named.device || opened_.inode != named.inode) {
        CloseQuietly();
        return Failed(kMoved);
    }
    // What was opened is judged once more, so a file planted between the
    // look and the open is refused before a byte of it changes.
    if (FileStatus status =
            JudgeSharedFolderEntry(folderFacts, opened_, WriteWay::kInPlace, ops_.UserId(), path_);
        !status) {
        CloseQuietly();
        return status;
    }
    return FileStatus::Ok();
}

FileStatus EditedFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    if (const std::error_code error = ops_.ReadAt(
            handle_, readAt_, buffer, capacity < kCopySize ? capacity : kCopySize, got)) {
        return Failed("read error: " + error.message());
    }
    readAt_ += got;
    return FileStatus::Ok();
}

std::error_code EditedFile::WriteAllAt(std::uint64_t offset, std::string_view bytes,
                                       std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        std::size_t n = 0;
        if (const std::error_code error = ops_.WriteAt(
                handle_, offset + written, bytes.data() + written, bytes.size() - written, n)) {
            return error;
        }
        if (n == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        written += n;
    }
    return {};
}

FileStatus EditedFile::StillTheOpenedFile() {
    FileFacts now;
    if (const std::error_code error = ops_.Inspect(folder_, name_, now)) {
        return Failed("cannot look at it again: " + error.message());
    }
    if (!now.exists || now.link || now.device != opened_.device || now.inode != opened_.inode) {
        return Failed(kReplacedMeanwhile);
    }
    if (now.size != opened_.size || now.changeTime != opened_.changeTime) {
        return Failed(kChangedMeanwhile);
    }
    return FileStatus::Ok();
}

FileStatus EditedFile::OverwriteInPlace(std::uint64_t offset, std::string_view oldBytes,
                                        std::string_view bytes) {
    // The bytes to write over were read from the file that was opened: if
    // the name now holds another file (an editor saved over it), or this
    // one changed since, a change here would be lost or land in the wrong
    // place.
    if (FileStatus status = StillTheOpenedFile(); !status) {
        CloseQuietly();
        return status;
    }
    std::size_t written = 0;
    if (const std::error_code error = WriteAllAt(offset, bytes, written)) {
        const std::string why = "write error: " + error.message();
        // A write can stop part way, at a file size limit for one. The part
        // that went out is put back and synced: "unchanged" tells the user
        // that running again is safe, which a crash before the put-back
        // reached the disk would make untrue.
        if (written > 0) {
            std::size_t back = 0;
            const bool putBack =
                !WriteAllAt(offset, oldBytes.substr(0, written), back) && !ops_.SyncData(handle_);
            if (!putBack) {
                CloseQuietly();
                return FileStatus::Partly(path_ + ": " + why +
                                          "; the old bytes could not be put back, so the file "
                                          "may hold part of the new ones");
            }
        }
        CloseQuietly();
        return Failed(why);
    }
    // From here on the file holds the new bytes: a failure only means that
    // it cannot be confirmed, and saying "unchanged" would invite a second
    // change on top of the first.
    if (const std::error_code error = ops_.SyncData(handle_)) {
        CloseQuietly();
        return FileStatus::Unconfirmed(path_ + kUnconfirmedText + error.message());
    }
    const std::error_code error = ops_.Close(handle_);
    handle_ = kNoFileHandle;
    if (error) {
        return FileStatus::Unconfirmed(path_ + kUnconfirmedText + error.message());
    }
    // Renamed over during the write: the change went to a file no longer
    // under the name, and the one there is as it was. Where the name cannot
    // be looked at again, the change is in the file and most likely under
    // the name: "unchanged" would invite a second change on top of it.
    FileFacts now;
    if (const std::error_code lookError = ops_.Inspect(folder_, name_, now)) {
        return FileStatus::Unconfirmed(path_ + kUnconfirmedText +
                                       "cannot look at it again: " + lookError.message());
    }
    if (!now.exists || now.link || now.device != opened_.device || now.inode != opened_.inode) {
        return Failed(kReplacedMeanwhile);
    }
    return FileStatus::Ok();
}

std::error_code EditedFile::CopyRange(std::uint64_t from, std::uint64_t length, bool toEnd,
                                      FileHandle out, char* buffer, std::string& step) {
    while (toEnd || length > 0) {
        std::size_t want = kCopySize;
        if (!toEnd && length < want) {
            want = static_cast<std::size_t>(length);
        }
        std::size_t got = 0;
        if (const std::error_code error = ops_.ReadAt(handle_, from, buffer, want, got)) {
            step = "read it";
            return error;
        }
        if (got == 0) {
            if (toEnd) {
                return {};
            }
            step = "copy it (it became shorter meanwhile)";
            return std::make_error_code(std::errc::io_error);
        }
        const ByteRange range{buffer, got};
        if (const std::error_code error = ops_.Write(out, &range, 1)) {
            step = "write the new copy";
            return error;
        }
        from += got;
        if (!toEnd) {
            length -= got;
        }
    }
    return {};
}

FileStatus EditedFile::ReplaceRange(std::uint64_t offset, std::uint64_t oldLength,
                                    std::string_view bytes) {
    const RunningSave running;
    // The owner and mode the copy keeps are the open file's, never those of
    // whatever the path names by now.
    FileFacts before;
    if (const std::error_code error = ops_.InspectOpen(handle_, before)) {
        CloseQuietly();
        return Failed("cannot look at it: " + error.message() + "; it was left as it is");
    }
    // The offsets come from what was read: a file changed since then would
    // be copied around the wrong bytes.
    if (before.size != opened_.size || before.changeTime != opened_.changeTime) {
        CloseQuietly();
        return Failed(kChangedMeanwhile);
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopySize);
    return ReplaceThroughCopy(
        ops_, folder_, name_, before, handle_, path_,
        [&](FileHandle temp, std::string& step) -> std::error_code {
            if (const std::error_code error =
                    CopyRange(0, offset, false, temp, buffer.get(), step)) {
                return error;
            }
            const ByteRange range{bytes.data(), bytes.size()};
            if (const std::error_code error = ops_.Write(temp, &range, 1)) {
                return error;
            }
            return CopyRange(offset + oldLength, 0, true, temp, buffer.get(), step);
        },
        [&] {
            // The file read is closed before the rename: Windows replaces no
            // open file.
            return Close();
        },
        [&](const std::error_code& error) {
            return FileStatus::Unconfirmed(
                path_ + ": rewritten, but its folder could not be synced: " + error.message());
        });
}
