// EditedFile: a file changed where it lies, as Defshift changes a header.
// Standard library and the system's API only, through FileOps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "FileOps.h"
#include "FileStatus.h"

// A file changed where it lies, as Defshift changes a header: opened once,
// read from its start, then changed either by writing bytes over the same
// number of old ones, or through a new copy renamed over it (the same
// protocol as ReplaceFileContents: one temporary-file scheme, one sweep, the
// owner and mode rule, the identity check, the folder sync).
//
// Open resolves the path once, link by link, under the shared-folder rule
// for a write in place (SharedFolder.h); the folder it ends in is opened
// once and kept, the file is opened in it without following a link, and
// every later step goes through that folder, never through the path again.
// A link to the file is changed through, never replaced.
//
// Every message names the path as given to Open first. The object owns the
// open file and folder; the destructor closes them without a word. Every
// system call goes through ops, which must outlive the object.
class EditedFile {
public:
    explicit EditedFile(FileOps& ops = SystemFileOps()) : ops_(ops) {}
    ~EditedFile();
    EditedFile(const EditedFile&) = delete;
    EditedFile& operator=(const EditedFile&) = delete;

    // Opens the existing file at path for reading and writing. Never creates
    // or truncates it. Refuses (kFailed, or kRefused under the shared-folder
    // rule) what is not a regular file (a folder, a device, a pipe), a file
    // whose permissions let nobody write it even where this user could (a
    // file marked read-only is not to be changed), and a name that changes
    // while it is being opened.
    FileStatus Open(const std::string& path);

    // Reads the next bytes from the start on, at most capacity; got is 0 at
    // the end.
    FileStatus Read(char* buffer, std::size_t capacity, std::size_t& got);

    // Writes bytes over oldBytes (of the same size) at offset, syncs them
    // and closes the file. A write that stops part way puts back the old
    // bytes that were overwritten and syncs them. kOk: on disk. kFailed: the
    // file is as it was and that is on disk. kUnconfirmed: the new bytes are
    // in the file, but the sync or the close failed. kPartly: the write
    // stopped part way and the old bytes could not be put back (or synced).
    FileStatus OverwriteInPlace(std::uint64_t offset, std::string_view oldBytes,
                                std::string_view bytes);

    // Replaces the bytes [offset, offset + oldLength) by bytes through a new
    // copy of the file in its folder, which takes the old file's place in one
    // rename (see ReplaceFileContents for the steps and the owner and mode it
    // gets), once the name is checked to still be the very file that was
    // opened. kOk; kUnconfirmed when only the folder sync failed; kFailed with
    // the file as it was and no temporary file left.
    FileStatus ReplaceRange(std::uint64_t offset, std::uint64_t oldLength, std::string_view bytes);

    // Closes the file, reporting a failure. Does nothing when already closed.
    FileStatus Close();

private:
    // Writes all of bytes at offset; written counts what went out, also on
    // failure.
    std::error_code WriteAllAt(std::uint64_t offset, std::string_view bytes, std::size_t& written);
    // Copies the open file's bytes [from, from + length), or from `from` to
    // its end when toEnd, into out.
    std::error_code CopyRange(std::uint64_t from, std::uint64_t length, bool toEnd, FileHandle out,
                              char* buffer, std::string& step);
    void CloseQuietly();
    // Ok while the name is still the file that was opened (same device and
    // inode), of the size and change time it had then; a kFailed saying
    // which otherwise.
    FileStatus StillTheOpenedFile();
    FileStatus Failed(const std::string& why) const;

    FileOps& ops_;
    std::string path_;  // as given, for messages
    std::string name_;  // the file's name in folder_
    OpenFolder folder_;
    FileHandle handle_ = kNoFileHandle;
    FileFacts opened_;          // what was opened
    std::uint64_t readAt_ = 0;  // where the next Read starts
};
