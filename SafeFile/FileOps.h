// FileOps: every system call of the file layer, behind one interface, so a
// test can fail any single step (once, or from then on) or act between two
// steps (plant a link, swap a file) and check what is left on disk. Each
// system has one implementation file (FileOpsPosix.cpp, FileOpsWindows.cpp),
// of which the build takes the one for the system built for; callers never
// ask which system they run on. Standard library only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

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
    bool folder = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t owner = 0;   // user id; 0 where the system has none
    std::uint64_t group = 0;   // group id; 0 where the system has none
    unsigned permissions = 0;  // the mode's permission bits (07777)
    std::uint64_t links = 1;   // how many names the file has
    std::uint64_t size = 0;    // the file's size in bytes
    // When the file last changed in any way, in nanoseconds: its content,
    // or its owner, mode or attributes (the change time; the last write on
    // Windows). With size, it tells a file changed since it was looked at.
    std::uint64_t changeTime = 0;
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

    // The target of the symbolic link name in folder, as stored in the
    // link. std::errc::invalid_argument when it is not a link (or, on
    // Windows, not one the layer reads), no_such_file_or_directory when
    // nothing is there.
    virtual std::error_code ReadLinkAt(const OpenFolder& folder, const std::string& name,
                                       std::string& target) = 0;
    // Opens the folder at path, where a walk starts (a root, or "." for the
    // current folder); fills folder (path and handle).
    virtual std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) = 0;
    // Opens the folder name in parent without following a link there
    // (std::errc::too_many_symbolic_link_levels or not_a_directory then);
    // fills child (its path is parent's joined with name). The caller
    // closes it with CloseFolder.
    virtual std::error_code OpenChildFolder(const OpenFolder& parent, const std::string& name,
                                            OpenFolder& child) = 0;
    // What the open folder is (owner, mode, identity), as InspectOpen.
    virtual std::error_code InspectFolder(const OpenFolder& folder, FileFacts& facts) = 0;
    // What is under name in folder, without following a link there. A name
    // that does not exist is not an error: facts.exists is then false.
    virtual std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                                    FileFacts& facts) = 0;
    // The names in folder (without "." and "..").
    virtual std::error_code ListFolder(const OpenFolder& folder,
                                       std::vector<std::string>& names) = 0;
    // Creates and opens for writing a new file with no name in folder, with
    // permissions 0600 (O_TMPFILE); temp.name stays empty. Fails with
    // std::errc::operation_not_supported (or not_supported, invalid_argument,
    // is_a_directory, as the kernel says it) where the system or the file
    // system has no unnamed files: CreateTemp is then used. The caller closes
    // temp.handle.
    virtual std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) = 0;
    // Creates and opens for writing a new file with permissions 0600 in
    // folder, to become target, named TempFileName(target, ...) and created
    // only if no such file exists. The caller closes temp.handle.
    virtual std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                                       TempFile& temp) = 0;
    // Copies the ACL and extended attributes of the open file from to the
    // open file to (KeptAttributes.h); groupKept as there. Nothing to do where
    // the replace itself keeps them (Windows).
    virtual std::error_code CopyAttributes(FileHandle from, FileHandle to, bool groupKept) = 0;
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
    // Opens the existing file name in folder for reading, without following
    // a link there and without waiting (a FIFO opens at once, to be refused
    // by the caller on what InspectOpen says). The caller closes it.
    virtual std::error_code OpenForReading(const OpenFolder& folder, const std::string& name,
                                           FileHandle& handle) = 0;
    // Opens the file name in folder for writing, creating it (permissions
    // 0644 less the umask) where nothing is there; without following a link
    // there, without waiting, and without emptying it. The caller closes it.
    virtual std::error_code OpenForWriting(const OpenFolder& folder, const std::string& name,
                                           FileHandle& handle) = 0;
    // Empties the open file.
    virtual std::error_code Truncate(FileHandle handle) = 0;
    // Opens the existing entry name in folder only to look at it and read
    // its attributes, without following a link there
    // (std::errc::too_many_symbolic_link_levels then), without waiting on a
    // FIFO or touching a device, and without needing leave to read it. The
    // caller closes the handle.
    virtual std::error_code OpenToLook(const OpenFolder& folder, const std::string& name,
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
FileOps& RealFileOps();

// What every call that is not handed a FileOps uses: the real file system,
// or the one a test has put in its place for a while (FileOpsForTesting),
// so that a test can drive a whole console command through its seam.
FileOps& SystemFileOps();

// For tests: while the object lives, SystemFileOps() is ops (which must
// outlive it, and forward to RealFileOps(), not to SystemFileOps()). Not
// for two threads at once; objects nest.
class FileOpsForTesting {
public:
    explicit FileOpsForTesting(FileOps& ops);
    ~FileOpsForTesting();
    FileOpsForTesting(const FileOpsForTesting&) = delete;
    FileOpsForTesting& operator=(const FileOpsForTesting&) = delete;

private:
    FileOps* previous_;
};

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
    explicit ForwardingFileOps(FileOps& next = RealFileOps()) : next_(next) {}

    std::error_code ReadLinkAt(const OpenFolder& folder, const std::string& name,
                               std::string& target) override {
        return next_.ReadLinkAt(folder, name, target);
    }
    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        return next_.OpenFolderAt(path, folder);
    }
    std::error_code OpenChildFolder(const OpenFolder& parent, const std::string& name,
                                    OpenFolder& child) override {
        return next_.OpenChildFolder(parent, name, child);
    }
    std::error_code InspectFolder(const OpenFolder& folder, FileFacts& facts) override {
        return next_.InspectFolder(folder, facts);
    }
    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        return next_.Inspect(folder, name, facts);
    }
    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        return next_.ListFolder(folder, names);
    }
    std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) override {
        return next_.CreateUnnamedTemp(folder, temp);
    }
    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        return next_.CreateTemp(folder, target, temp);
    }
    std::error_code CopyAttributes(FileHandle from, FileHandle to, bool groupKept) override {
        return next_.CopyAttributes(from, to, groupKept);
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
    std::error_code OpenForReading(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        return next_.OpenForReading(folder, name, handle);
    }
    std::error_code OpenForWriting(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        return next_.OpenForWriting(folder, name, handle);
    }
    std::error_code Truncate(FileHandle handle) override { return next_.Truncate(handle); }
    std::error_code OpenToLook(const OpenFolder& folder, const std::string& name,
                               FileHandle& handle) override {
        return next_.OpenToLook(folder, name, handle);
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
