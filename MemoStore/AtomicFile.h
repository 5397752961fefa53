// AtomicFile: replace a file's whole content without ever destroying the only
// copy.
//
// The new bytes go to a fresh temporary file in the target's folder; it is
// flushed and synced, then renamed over the target in one step, and the folder
// is synced so the rename itself survives a power loss. Until the rename the
// old file is untouched; on any failure before it, the temporary file is
// removed and the old file stays byte for byte as it was.
//
// Every system call goes through FileOps, so a test can fail any single step
// and check what is left on disk. Standard library and the OS API only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

// An open file as FileOps sees it: a POSIX descriptor, or a Windows HANDLE
// cast to an integer. Owned by whoever opened it until Close.
using FileHandle = std::intptr_t;

// The steps of a safe replace. Each returns an empty error_code on success;
// otherwise the code says why (its message() is fit to show the user).
class FileOps {
public:
    virtual ~FileOps() = default;

    // Creates and opens for writing a new file whose name is unique in
    // target's folder and begins with target's name. When target exists,
    // the new file takes its permissions, so the replaced file keeps them.
    // Fills tempPath and handle on success; the caller closes the handle.
    virtual std::error_code CreateTemp(const std::string& target, std::string& tempPath,
                                       FileHandle& handle) = 0;
    // Writes all size bytes of data (retrying short writes), or fails.
    virtual std::error_code Write(FileHandle handle, const char* data, std::size_t size) = 0;
    // Pushes the file's bytes to the disk.
    virtual std::error_code Sync(FileHandle handle) = 0;
    // Closes the handle; it is closed even when an error is returned.
    virtual std::error_code Close(FileHandle handle) = 0;
    // Puts from in target's place in one step (rename over it).
    virtual std::error_code Replace(const std::string& from, const std::string& target) = 0;
    // Pushes the folder's entries (the rename) to the disk.
    virtual std::error_code SyncFolder(const std::string& folder) = 0;
    // Deletes path.
    virtual std::error_code Remove(const std::string& path) = 0;
};

// The real file system. A process-wide object without state; never null.
FileOps& SystemFileOps();

// The folder part of path: everything before its last separator ('/', and
// also '\\' on Windows); "." for a bare file name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Makes the file at path hold exactly the size bytes at data, through a
// temporary file and a rename as described above. data is only read during
// the call. Returns true on success. On failure returns false and sets reason
// to a sentence naming the path and the step that failed. A failure while
// syncing the folder comes after the rename: the new content is then in
// place, but the reason says it may not survive a power loss.
bool ReplaceFileContents(const std::string& path, const char* data, std::size_t size,
                         FileOps& ops, std::string& reason);
