// AtomicFile: replace a file's whole content without ever destroying the only
// copy, and without showing the new content to anyone early.
//
// One save, in this order:
//  1. The path is resolved once: a symbolic link (or a chain of them) is
//     followed to the file it names, so saving through a link replaces that
//     file and keeps the link. The folder of the resolved file is opened
//     once; every later step works through that open folder, never through
//     the path again.
//  2. Our own temporary files left in that folder by a process that died
//     mid-save (see TempFileName) are removed.
//  3. The new bytes go to a temporary file created with permissions 0600
//     (nobody else can read it), in the same folder: on Linux an unnamed one
//     (O_TMPFILE), which a crash cannot leave behind. It is then given the
//     old file's permissions (or a new file's usual ones); a failure there is
//     a failed save.
//  4. It is written, synced, given its name (an unnamed file only now), and
//     closed. The target is checked to be the very file that was resolved in
//     step 1 (same device and inode; or still absent); if someone swapped it,
//     the save is refused.
//  5. The temporary file is renamed over the target in one step, and the
//     folder is synced so the rename itself survives a power loss.
// Until the rename the old file is untouched; on any failure before it, the
// temporary file is removed and the old file stays byte for byte as it was.
//
// Each link met in step 1, and the file itself, must pass the shared-folder
// rule (SharedFolder.h): in a sticky folder everyone may write to, a link or
// file planted by someone else is refused and nothing is written anywhere.
// The new file keeps the old one's owner and group where this user may give
// them (root), and is never more open than the old file (see step 3).
//
// Every system call goes through FileOps, so a test can fail any single step
// (once, or from then on) and check what is left on disk. Standard library
// and the OS API only. Paths are UTF-8 on every system; on Windows they reach
// the system through the wide (UTF-16) calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FileStatus.h"

// An open file or folder as FileOps sees it: a POSIX descriptor, or a
// Windows HANDLE cast to an integer. Owned by whoever opened it until Close.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFileHandle = -1;

// A folder opened once for one save. path is kept for messages and for the
// systems whose calls take paths; handle is the open folder where there is
// one (kNoFileHandle otherwise).
struct OpenFolder {
    std::string path;
    FileHandle handle = kNoFileHandle;
};

// What Inspect found under a name, without following a final link.
struct FileFacts {
    bool exists = false;
    bool regular = false;
    bool link = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t owner = 0;   // user id; 0 where the system has none
    std::uint64_t group = 0;   // group id; 0 where the system has none
    unsigned permissions = 0;  // the mode's permission bits (07777)
    std::uint64_t size = 0;    // bytes in it (a regular file's; 0 when it does not exist)
};

// The temporary file of one save. name is empty while the file has none
// (an unnamed file, until NameTemp).
struct TempFile {
    FileHandle handle = kNoFileHandle;
    std::string name;
};

// A run of bytes to write; borrowed for the call.
struct ByteRange {
    const char* data;
    std::size_t size;
};

// The steps of a safe replace. Each returns an empty error_code on success;
// otherwise the code says why (its message() is fit to show the user).
class FileOps {
public:
    virtual ~FileOps() = default;

    // The target of the symbolic link at path, as stored in the link.
    // std::errc::invalid_argument when path is not a link, and
    // no_such_file_or_directory when nothing is there.
    virtual std::error_code ReadLink(const std::string& path, std::string& target) = 0;
    // Opens the folder at path; fills folder (path and handle).
    virtual std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) = 0;
    // What is under name in folder, without following a link there. A name
    // that does not exist is not an error: facts.exists is then false.
    virtual std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                                    FileFacts& facts) = 0;
    // The names in folder (without "." and "..").
    virtual std::error_code ListFolder(const OpenFolder& folder,
                                       std::vector<std::string>& names) = 0;
    // Creates and opens for writing a new file with permissions 0600 in
    // folder, to become target: unnamed where the system allows (temp.name
    // stays empty), otherwise named TempFileName(target, ...) and created
    // only if no such file exists. The caller closes temp.handle.
    virtual std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                                       TempFile& temp) = 0;
    // Sets the permission bits of the open file.
    virtual std::error_code SetPermissions(FileHandle handle, unsigned permissions) = 0;
    // Gives the open file this owner and group (kKeepOwner leaves the owner).
    virtual std::error_code SetOwner(FileHandle handle, std::uint64_t owner,
                                     std::uint64_t group) = 0;
    // Writes all the ranges, in order (retrying short writes), or fails.
    virtual std::error_code Write(FileHandle handle, const ByteRange* ranges,
                                  std::size_t count) = 0;
    // Pushes the file's bytes to the disk.
    virtual std::error_code Sync(FileHandle handle) = 0;
    // Gives an unnamed temp a name (TempFileName(target, ...)) in folder;
    // does nothing for a temp that has one.
    virtual std::error_code NameTemp(const OpenFolder& folder, const std::string& target,
                                     TempFile& temp) = 0;
    // Closes the handle; it is closed even when an error is returned.
    virtual std::error_code Close(FileHandle handle) = 0;
    // Puts from in to's place in one step (rename over it), both in folder.
    virtual std::error_code Replace(const OpenFolder& folder, const std::string& from,
                                    const std::string& to) = 0;
    // Pushes the folder's entries (the rename) to the disk.
    virtual std::error_code SyncFolder(const OpenFolder& folder) = 0;
    // Deletes name in folder.
    virtual std::error_code Remove(const OpenFolder& folder, const std::string& name) = 0;
    // Closes the folder opened by OpenFolderAt (nothing to report).
    virtual void CloseFolder(OpenFolder& folder) = 0;
    // Opens the existing file name in folder for reading and writing,
    // without following a link there (std::errc::too_many_symbolic_link_levels
    // then) and without waiting: a FIFO put in its place opens at once and is
    // then refused by the caller. Never creates or truncates anything. The
    // caller closes the handle.
    virtual std::error_code OpenExisting(const OpenFolder& folder, const std::string& name,
                                         FileHandle& handle) = 0;
    // What the open file is, as Inspect tells of a name.
    virtual std::error_code InspectOpen(FileHandle handle, FileFacts& facts) = 0;
    // One read of at most size bytes at offset; got is 0 at the end.
    virtual std::error_code ReadAt(FileHandle handle, std::uint64_t offset, char* buffer,
                                   std::size_t size, std::size_t& got) = 0;
    // One write of at most size bytes at offset; written may be less than
    // size (a full disk, a file size limit), and is what went out.
    virtual std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                                    std::size_t size, std::size_t& written) = 0;
    // Pushes the file's bytes to the disk (its dates need not follow).
    virtual std::error_code SyncData(FileHandle handle) = 0;
    // Whether no process with this id runs any more.
    virtual bool ProcessGone(long pid) = 0;
    // This process's id, and the user id whose files it may sweep.
    virtual long ProcessId() = 0;
    virtual std::uint64_t UserId() = 0;
    // The group id new files of this process get.
    virtual std::uint64_t GroupId() = 0;
    // Permission bits a newly created file gets here (0666 less the umask).
    virtual unsigned NewFilePermissions() = 0;
};

// SetOwner's owner that leaves the owner as it is.
constexpr std::uint64_t kKeepOwner = ~std::uint64_t{0};

// The real file system. A process-wide object without state; never null.
FileOps& SystemFileOps();

// Under a file size limit (ulimit -f) a write past it would end the program
// with SIGXFSZ part way through, leaving a temporary copy behind. A console
// program calls this first: the write then fails with EFBIG and takes the
// ordinary failure path, the file stays as it was and the reason is
// reported. Nothing to do where there is no such signal.
void FailWritesPastTheSizeLimit();

// Hands every step to another FileOps (the real file system by default).
// Tests, fuzz targets and benchmarks derive from it and override only the
// steps they change. next must outlive this object.
class ForwardingFileOps : public FileOps {
public:
    explicit ForwardingFileOps(FileOps& next = SystemFileOps()) : next_(next) {}

    std::error_code ReadLink(const std::string& path, std::string& target) override {
        return next_.ReadLink(path, target);
    }
    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        return next_.OpenFolderAt(path, folder);
    }
    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        return next_.Inspect(folder, name, facts);
    }
    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        return next_.ListFolder(folder, names);
    }
    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        return next_.CreateTemp(folder, target, temp);
    }
    std::error_code SetPermissions(FileHandle handle, unsigned permissions) override {
        return next_.SetPermissions(handle, permissions);
    }
    std::error_code SetOwner(FileHandle handle, std::uint64_t owner, std::uint64_t group) override {
        return next_.SetOwner(handle, owner, group);
    }
    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        return next_.Write(handle, ranges, count);
    }
    std::error_code Sync(FileHandle handle) override { return next_.Sync(handle); }
    std::error_code NameTemp(const OpenFolder& folder, const std::string& target,
                             TempFile& temp) override {
        return next_.NameTemp(folder, target, temp);
    }
    std::error_code Close(FileHandle handle) override { return next_.Close(handle); }
    std::error_code Replace(const OpenFolder& folder, const std::string& from,
                            const std::string& to) override {
        return next_.Replace(folder, from, to);
    }
    std::error_code SyncFolder(const OpenFolder& folder) override {
        return next_.SyncFolder(folder);
    }
    std::error_code Remove(const OpenFolder& folder, const std::string& name) override {
        return next_.Remove(folder, name);
    }
    void CloseFolder(OpenFolder& folder) override { next_.CloseFolder(folder); }
    std::error_code OpenExisting(const OpenFolder& folder, const std::string& name,
                                 FileHandle& handle) override {
        return next_.OpenExisting(folder, name, handle);
    }
    std::error_code InspectOpen(FileHandle handle, FileFacts& facts) override {
        return next_.InspectOpen(handle, facts);
    }
    std::error_code ReadAt(FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size,
                           std::size_t& got) override {
        return next_.ReadAt(handle, offset, buffer, size, got);
    }
    std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                            std::size_t size, std::size_t& written) override {
        return next_.WriteAt(handle, offset, data, size, written);
    }
    std::error_code SyncData(FileHandle handle) override { return next_.SyncData(handle); }
    bool ProcessGone(long pid) override { return next_.ProcessGone(pid); }
    long ProcessId() override { return next_.ProcessId(); }
    std::uint64_t UserId() override { return next_.UserId(); }
    std::uint64_t GroupId() override { return next_.GroupId(); }
    unsigned NewFilePermissions() override { return next_.NewFilePermissions(); }

private:
    FileOps& next_;
};

// The folder part of path: everything before its last separator ('/', and
// also '\\' on Windows); "." for a bare file name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// The file name part of path: everything after its last separator.
std::string NameOf(const std::string& path);

// The name of a save's temporary file for target (a bare file name):
// "<target>.save-<pid>-<tag>". The pattern is ours alone, and the process id
// in it lets a later save tell a leftover of a dead process from the
// temporary file of a save still running.
std::string TempFileName(const std::string& target, long pid, const std::string& tag);

// Whether name is a temporary file of ours for target (TempFileName's
// pattern with a six-letter tag); fills pid.
bool IsTempFileName(const std::string& name, const std::string& target, long& pid);

// Where a link's stored target points, seen from the link at linkPath.
std::string LinkDestination(const std::string& linkPath, const std::string& target);

// The permission bits a new copy of an old file gets, given which of the old
// file's owner and group it could keep: never set-user-ID unless the owner
// was kept, never set-group-ID unless the group was, and when the group is
// not kept the group gets no more than everyone else, so nobody gains access.
unsigned KeptPermissions(unsigned old, bool ownerKept, bool groupKept);

// Makes the file at path (or the file a link at path names) hold exactly the
// bytes of the ranges, in order, through the steps described above. The
// ranges are only read during the call. Ok when the new content is in place
// and on disk; kUnconfirmed when it is in place but the folder sync failed;
// kRefused (nothing written) for a target the shared-folder rule forbids;
// kFailed otherwise, the old file as it was. The message names the path and
// the step that failed, and says what became of the file.
FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops);

// Called once the target's folder is open and the target has been looked at
// (facts of what is there; exists false when nothing is), before anything is
// written. Returning false ends the save with FileCode::kDeclined and writes
// nothing. It may ask the user: whatever happens to the name meanwhile is
// caught by the identity check before the rename.
using ReplaceConfirm = std::function<bool(const FileFacts& target)>;

// ReplaceFileContents as above, asking confirm (when it is set) about the
// very file the save is going to replace.
FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops, const ReplaceConfirm& confirm);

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
    FileStatus Failed(const std::string& why) const;

    FileOps& ops_;
    std::string path_;  // as given, for messages
    std::string name_;  // the file's name in folder_
    OpenFolder folder_;
    FileHandle handle_ = kNoFileHandle;
    FileFacts opened_;          // what was opened
    std::uint64_t readAt_ = 0;  // where the next Read starts
};
