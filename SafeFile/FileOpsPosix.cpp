// The POSIX FileOps: every step on descriptors (openat, fstatat, renameat...).
#include "FileOps.h"

#include "GatheredWrite.h"
#include "KeptAttributes.h"
#include "TempNames.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

int AsDescriptor(FileHandle handle) {
    return static_cast<int>(handle);
}

// Calls take(name) with fresh temporary names for target until it succeeds,
// or fails (errno set) for another reason than the name being taken.
template <typename Take>
std::error_code WithFreshName(const std::string& target, Take take) {
    std::error_code error = std::make_error_code(std::errc::file_exists);
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        if (take(TempFileName(target, static_cast<long>(getpid()), RandomTempTag()))) {
            return {};
        }
        error = LastError();
        if (errno != EEXIST) {
            return error;
        }
    }
    return error;
}

// What stat tells of a file, as FileFacts.
FileFacts FactsOf(const struct stat& info) {
    FileFacts facts;
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.link = S_ISLNK(info.st_mode);
    facts.folder = S_ISDIR(info.st_mode);
    facts.links = static_cast<std::uint64_t>(info.st_nlink);
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.device = static_cast<std::uint64_t>(info.st_dev);
    facts.inode = static_cast<std::uint64_t>(info.st_ino);
    facts.owner = static_cast<std::uint64_t>(info.st_uid);
    facts.group = static_cast<std::uint64_t>(info.st_gid);
    facts.permissions = static_cast<unsigned>(info.st_mode & 07777);
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.changeTime = static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1000000000u +
                       static_cast<std::uint64_t>(info.st_ctim.tv_nsec);
    return facts;
}

// Makes call() (a read or write returning a byte count or -1), again when
// a signal interrupted it; count is what it moved.
template <typename Call>
std::error_code CountedCall(std::size_t& count, Call call) {
    count = 0;
    for (;;) {
        const ssize_t n = call();
        if (n >= 0) {
            count = static_cast<std::size_t>(n);
            return {};
        }
        if (errno != EINTR) {
            return LastError();
        }
    }
}

// The one way a file is opened here: relative to its folder, following no
// link, never made the controlling terminal, and with O_NONBLOCK so that a
// FIFO (or a device) put in the file's place cannot block the open; the
// flag is cleared again, and the caller refuses what is not a regular file.
// Nothing is emptied (no O_TRUNC).
std::error_code OpenNoWait(const OpenFolder& folder, const std::string& name, int access,
                           FileHandle& handle) {
    const int fd = openat(AsDescriptor(folder.handle), name.c_str(),
                          access | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return LastError();
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    handle = fd;
    return {};
}

class PosixFileOps final : public FileOps {
public:
    std::error_code ReadLinkAt(const OpenFolder& folder, const std::string& name,
                               std::string& target) override {
        std::string buffer(256, '\0');
        for (;;) {
            const ssize_t n =
                readlinkat(AsDescriptor(folder.handle), name.c_str(), buffer.data(), buffer.size());
            if (n < 0) {
                return LastError();
            }
            if (static_cast<std::size_t>(n) < buffer.size()) {
                target.assign(buffer.data(), static_cast<std::size_t>(n));
                return {};
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
        // A folder this user may write to and pass through, but not list, is
        // still used; only its sync (and the sweep) cannot be done, and the
        // sync's failure is then reported.
        if (fd < 0 && errno == EACCES) {
            fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
#endif
        if (fd < 0) {
            return LastError();
        }
        folder.path = path;
        folder.handle = fd;
        return {};
    }

    std::error_code OpenChildFolder(const OpenFolder& parent, const std::string& name,
                                    OpenFolder& child) override {
        const int dir = AsDescriptor(parent.handle);
        int fd = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#ifdef O_PATH
        // A folder this user may pass through but not list (as OpenFolderAt).
        if (fd < 0 && errno == EACCES) {
            fd = openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
#endif
        if (fd < 0) {
            return LastError();
        }
        child.path = parent.path == "."          ? name
                     : parent.path.back() == '/' ? parent.path + name
                                                 : parent.path + "/" + name;
        child.handle = fd;
        return {};
    }

    std::error_code InspectFolder(const OpenFolder& folder, FileFacts& facts) override {
        return InspectOpen(folder.handle, facts);
    }

    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        facts = {};
        struct stat info {};
        if (fstatat(AsDescriptor(folder.handle), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return errno == ENOENT ? std::error_code{} : LastError();
        }
        facts = FactsOf(info);
        return {};
    }

    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        names.clear();
        // The listing gets a descriptor of its own: closedir closes it.
        const int fd = openat(AsDescriptor(folder.handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return LastError();
        }
        DIR* listing = fdopendir(fd);
        if (listing == nullptr) {
            const std::error_code error = LastError();
            close(fd);
            return error;
        }
        errno = 0;
        while (const dirent* entry = readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.emplace_back(entry->d_name);
            }
        }
        const std::error_code error = errno != 0 ? LastError() : std::error_code{};
        closedir(listing);
        return error;
    }

    std::error_code CreateUnnamedTemp(const OpenFolder& folder, TempFile& temp) override {
#ifdef O_TMPFILE
        // An unnamed file: nothing to leave behind if the process dies, and
        // nothing anyone could open by name.
        const int unnamed =
            openat(AsDescriptor(folder.handle), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (unnamed < 0) {
            return LastError();
        }
        temp.handle = unnamed;
        temp.name.clear();
        return {};
#else
        (void)folder;
        (void)temp;
        return std::make_error_code(std::errc::operation_not_supported);
#endif
    }

    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        const int dir = AsDescriptor(folder.handle);
        return WithFreshName(target, [&](const std::string& name) {
            // O_EXCL makes sure nothing else's file is ever opened or clobbered.
            const int fd = openat(dir, name.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                return false;
            }
            temp.handle = fd;
            temp.name = name;
            return true;
        });
    }

    std::error_code SetPermissions(FileHandle handle, unsigned permissions) override {
        return fchmod(AsDescriptor(handle), static_cast<mode_t>(permissions)) == 0
                   ? std::error_code{}
                   : LastError();
    }

    std::error_code SetOwner(FileHandle handle, std::uint64_t owner, std::uint64_t group) override {
        const uid_t user = owner == kKeepOwner ? static_cast<uid_t>(-1) : static_cast<uid_t>(owner);
        return fchown(AsDescriptor(handle), user, static_cast<gid_t>(group)) == 0
                   ? std::error_code{}
                   : LastError();
    }

    std::error_code CopyAttributes(FileHandle from, FileHandle to, bool groupKept) override {
        return CopyKeptAttributes(AsDescriptor(from), AsDescriptor(to), groupKept);
    }

    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        return WriteCoalesced(ranges, count, [&](const char* data, std::size_t size) {
            // A short write resumes where it stopped.
            while (size > 0) {
                const ssize_t written = write(AsDescriptor(handle), data, size);
                if (written < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    return LastError();
                }
                if (written == 0) {
                    return std::make_error_code(std::errc::io_error);
                }
                data += written;
                size -= static_cast<std::size_t>(written);
            }
            return std::error_code{};
        });
    }

    std::error_code Sync(FileHandle handle) override {
        return fsync(AsDescriptor(handle)) == 0 ? std::error_code{} : LastError();
    }

    std::error_code NameTemp(const OpenFolder& folder, const std::string& target,
                             TempFile& temp) override {
        if (!temp.name.empty()) {
            return {};
        }
        // linkat through /proc needs no privilege (AT_EMPTY_PATH would).
        const std::string self = "/proc/self/fd/" + std::to_string(temp.handle);
        return WithFreshName(target, [&](const std::string& name) {
            int linked = linkat(AT_FDCWD, self.c_str(), AsDescriptor(folder.handle), name.c_str(),
                                AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
            // Where /proc is not mounted; needs a privilege on older kernels.
            if (linked != 0 && errno == ENOENT) {
                linked = linkat(AsDescriptor(temp.handle), "", AsDescriptor(folder.handle),
                                name.c_str(), AT_EMPTY_PATH);
            }
#endif
            if (linked != 0) {
                return false;
            }
            temp.name = name;
            return true;
        });
    }

    // Not retried on EINTR: on Linux the descriptor is gone either way.
    std::error_code Close(FileHandle handle) override {
        return close(AsDescriptor(handle)) == 0 ? std::error_code{} : LastError();
    }

    std::error_code Replace(const OpenFolder& folder, const std::string& from,
                            const std::string& to) override {
        const int dir = AsDescriptor(folder.handle);
        return renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? std::error_code{} : LastError();
    }

    std::error_code SyncFolder(const OpenFolder& folder) override {
        // Some file systems cannot sync a folder at all (EINVAL); there is
        // nothing more to be done for the rename there.
        if (fsync(AsDescriptor(folder.handle)) != 0 && errno != EINVAL) {
            return LastError();
        }
        return {};
    }

    std::error_code Remove(const OpenFolder& folder, const std::string& name) override {
        return unlinkat(AsDescriptor(folder.handle), name.c_str(), 0) == 0 ? std::error_code{}
                                                                           : LastError();
    }

    void CloseFolder(OpenFolder& folder) override {
        if (folder.handle != kNoFileHandle) {
            close(AsDescriptor(folder.handle));
            folder.handle = kNoFileHandle;
        }
    }

    std::error_code OpenExisting(const OpenFolder& folder, const std::string& name,
                                 FileHandle& handle) override {
        return OpenNoWait(folder, name, O_RDWR, handle);
    }

    std::error_code OpenForReading(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        return OpenNoWait(folder, name, O_RDONLY, handle);
    }

    std::error_code OpenForWriting(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        return OpenNoWait(folder, name, O_WRONLY | O_CREAT, handle);
    }

    std::error_code Truncate(FileHandle handle) override {
        return ftruncate(AsDescriptor(handle), 0) == 0 ? std::error_code{} : LastError();
    }

    std::error_code OpenToLook(const OpenFolder& folder, const std::string& name,
                               FileHandle& handle) override {
#ifdef O_PATH
        // For its path only: opening it does nothing to it (a FIFO or a
        // device is not opened at all), and needs no leave to read it. With
        // O_NOFOLLOW a link is opened itself, and refused here.
        const int fd =
            openat(AsDescriptor(folder.handle), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#else
        const int fd = openat(AsDescriptor(folder.handle), name.c_str(),
                              O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
#endif
        if (fd < 0) {
            return LastError();
        }
        struct stat info {};
        if (fstat(fd, &info) != 0 || S_ISLNK(info.st_mode)) {
            const std::error_code error =
                S_ISLNK(info.st_mode)
                    ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
                    : LastError();
            close(fd);
            return error;
        }
        handle = fd;
        return {};
    }

    std::error_code InspectOpen(FileHandle handle, FileFacts& facts) override {
        facts = {};
        struct stat info {};
        if (fstat(AsDescriptor(handle), &info) != 0) {
            return LastError();
        }
        facts = FactsOf(info);
        return {};
    }

    std::error_code ReadAt(FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size,
                           std::size_t& got) override {
        return CountedCall(got, [&] {
            return pread(AsDescriptor(handle), buffer, size, static_cast<off_t>(offset));
        });
    }

    std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                            std::size_t size, std::size_t& written) override {
        return CountedCall(written, [&] {
            return pwrite(AsDescriptor(handle), data, size, static_cast<off_t>(offset));
        });
    }

    std::error_code SyncData(FileHandle handle) override {
        return fdatasync(AsDescriptor(handle)) == 0 ? std::error_code{} : LastError();
    }

    bool ProcessGone(long pid) override {
        return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }

    long ProcessId() override {
        return static_cast<long>(getpid());
    }
    std::uint64_t UserId() override {
        return static_cast<std::uint64_t>(geteuid());
    }
    std::uint64_t GroupId() override {
        return static_cast<std::uint64_t>(getegid());
    }

    unsigned NewFilePermissions() override {
        // The umask can only be read by setting it; /proc shows it without
        // that, so no other thread ever sees a changed umask.
        if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[128];
            unsigned mask = 0;
            bool found = false;
            while (!found && std::fgets(line, sizeof line, status) != nullptr) {
                if (std::strncmp(line, "Umask:", 6) == 0) {
                    char* end = nullptr;
                    const unsigned long value = std::strtoul(line + 6, &end, 8);
                    found = end != line + 6 && value <= 0777u;
                    mask = static_cast<unsigned>(value);
                }
            }
            std::fclose(status);
            if (found) {
                return 0666u & ~mask;
            }
        }
        const mode_t mask = umask(022);
        umask(mask);
        return 0666u & ~static_cast<unsigned>(mask);
    }
};

}  // namespace

FileOps& RealFileOps() {
    static PosixFileOps ops;
    return ops;
}

void FailWritesPastTheSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}
