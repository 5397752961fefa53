#include "AtomicFile.h"

#include "SharedFolder.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <random>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "WidePath.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kTagLength = 6;
constexpr char kTagAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Six random letters and digits for a temporary file's name. The name only
// has to be unlikely to clash: creation refuses an existing file and retries.
// Saves run on one thread (the window's), so the generator is not locked.
std::string RandomTag() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kTagAlphabet) - 2);
    std::string tag(kTagLength, '0');
    for (char& c : tag) {
        c = kTagAlphabet[pick(generator)];
    }
    return tag;
}

constexpr int kCreateAttempts = 100;

// Ranges shorter than this are gathered into one buffer of up to
// kGatherSize bytes before they are written; longer ones are written from
// their own.
constexpr std::size_t kDirectWrite = std::size_t{64} * 1024;
constexpr std::size_t kGatherSize = std::size_t{4} * 1024 * 1024;

// Writes the ranges in order through writeAll(data, size), which writes all
// of its bytes or fails. Short ranges (the texts of long memos that did not
// fit the caller's own buffer) are gathered and written a buffer at a time:
// every write call costs the file system far more (it dates and journals
// the file each time) than copying a few hundred bytes does. Stops at the
// first error.
template <typename WriteAll>
std::error_code WriteCoalesced(const ByteRange* ranges, std::size_t count, WriteAll writeAll) {
    if (count == 1) {
        return writeAll(ranges[0].data, ranges[0].size);  // nothing to gather it with
    }
    std::size_t gathered = 0;  // the bytes of all short ranges
    for (std::size_t i = 0; i < count; ++i) {
        if (ranges[i].size < kDirectWrite) {
            gathered += ranges[i].size;
        }
    }
    const std::size_t capacity = gathered < kGatherSize ? gathered : kGatherSize;
    std::unique_ptr<char[]> gather;
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ByteRange& range = ranges[i];
        const bool direct = range.size >= kDirectWrite;
        if (used > 0 && (direct || range.size > capacity - used)) {
            if (const std::error_code error = writeAll(gather.get(), used)) {
                return error;
            }
            used = 0;
        }
        if (direct) {
            if (const std::error_code error = writeAll(range.data, range.size)) {
                return error;
            }
            continue;
        }
        if (range.size == 0) {
            continue;
        }
        if (!gather) {
            // Without the memory to gather, the save fails like any other
            // write: the temporary file is thrown away.
            gather.reset(new (std::nothrow) char[capacity]);
            if (!gather) {
                return std::make_error_code(std::errc::not_enough_memory);
            }
        }
        std::memcpy(gather.get() + used, range.data, range.size);
        used += range.size;
    }
    return used > 0 ? writeAll(gather.get(), used) : std::error_code{};
}

// Links followed before a save gives up, as the kernel does (ELOOP).
constexpr int kMaxLinkHops = 40;

#ifdef _WIN32

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// Paths are UTF-8 inside the program and UTF-16 at the system (WidePath.h).
std::wstring Wide(const std::string& path) {
    return WidePath(path);
}
std::string Narrow(const std::wstring& wide) {
    return Utf8Path(wide);
}

HANDLE AsHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The full path with backslashes, or the path as it was if it cannot be
// made one. ReplaceFileW fails on some systems (Wine among them) for a bare
// name or forward slashes, and a full path is right on every Windows.
std::wstring FullPath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::wstring full(needed, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) {
        return path;
    }
    full.resize(n);
    return full;
}

std::string InFolder(const OpenFolder& folder, const std::string& name) {
    // A drive's root ("C:\\") already ends in a separator.
    const bool ends = !folder.path.empty() && folder.path.back() == '\\';
    return folder.path + (ends ? "" : "\\") + name;
}

// A read or write of a synchronous handle at offset.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// What one ReadFile or WriteFile call takes of size bytes.
DWORD Chunk(std::size_t size) {
    return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
}

// Windows works on paths: the folder is checked to be one and kept by name.
// Files are not linked the POSIX way, and a new file takes its folder's
// security, so there are no permissions to set.
class WindowsFileOps final : public FileOps {
public:
    std::error_code ReadLink(const std::string&, std::string&) override {
        return std::make_error_code(std::errc::invalid_argument);
    }

    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
                return std::make_error_code(std::errc::no_such_file_or_directory);
            }
            return LastError();
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return std::make_error_code(std::errc::not_a_directory);
        }
        // Kept as a full backslash path, so that every name built in it is
        // one that ReplaceFileW accepts.
        folder.path = Narrow(FullPath(Wide(path)));
        folder.handle = kNoFileHandle;
        return {};
    }

    std::error_code Inspect(const OpenFolder& folder, const std::string& name,
                            FileFacts& facts) override {
        facts = {};
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(Wide(InFolder(folder, name)).c_str(), GetFileExInfoStandard,
                                  &data)) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
                return {};
            }
            return LastError();
        }
        facts.exists = true;
        facts.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        facts.regular = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        facts.permissions = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
        facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        return {};
    }

    std::error_code ListFolder(const OpenFolder& folder, std::vector<std::string>& names) override {
        names.clear();
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(Wide(folder.path + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return LastError();
        }
        do {
            const std::string name = Narrow(found.cFileName);
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return {};
    }

    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        std::error_code error;
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            const std::string name =
                TempFileName(target, static_cast<long>(GetCurrentProcessId()), RandomTag());
            HANDLE h = CreateFileW(Wide(InFolder(folder, name)).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                temp.name = name;
                temp.handle = reinterpret_cast<FileHandle>(h);
                return {};
            }
            error = LastError();
            if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
                return error;
            }
        }
        return error;
    }

    std::error_code SetPermissions(FileHandle, unsigned) override { return {}; }
    std::error_code SetOwner(FileHandle, std::uint64_t, std::uint64_t) override { return {}; }

    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        return WriteCoalesced(ranges, count, [&](const char* data, std::size_t size) {
            while (size > 0) {
                const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
                DWORD written = 0;
                if (!WriteFile(AsHandle(handle), data, chunk, &written, nullptr)) {
                    return LastError();
                }
                if (written == 0) {
                    return std::make_error_code(std::errc::io_error);
                }
                data += written;
                size -= written;
            }
            return std::error_code{};
        });
    }

    std::error_code Sync(FileHandle handle) override {
        return FlushFileBuffers(AsHandle(handle)) ? std::error_code{} : LastError();
    }

    std::error_code NameTemp(const OpenFolder&, const std::string&, TempFile&) override {
        return {};
    }

    std::error_code Close(FileHandle handle) override {
        return CloseHandle(AsHandle(handle)) ? std::error_code{} : LastError();
    }

    std::error_code Replace(const OpenFolder& folder, const std::string& from,
                            const std::string& to) override {
        const std::wstring wideFrom = Wide(InFolder(folder, from));
        const std::wstring wideTarget = Wide(InFolder(folder, to));
        // ReplaceFileW keeps the old file's attributes and security, but
        // needs an existing target; a first save moves the file into place.
        if (GetFileAttributesW(wideTarget.c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (ReplaceFileW(wideTarget.c_str(), wideFrom.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
                return {};
            }
            return LastError();
        }
        if (MoveFileExW(wideFrom.c_str(), wideTarget.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        return LastError();
    }

    // MOVEFILE_WRITE_THROUGH and ReplaceFileW already make the rename
    // durable; Windows has no folder handle to sync.
    std::error_code SyncFolder(const OpenFolder&) override { return {}; }

    std::error_code Remove(const OpenFolder& folder, const std::string& name) override {
        return DeleteFileW(Wide(InFolder(folder, name)).c_str()) ? std::error_code{} : LastError();
    }

    void CloseFolder(OpenFolder& folder) override { folder.handle = kNoFileHandle; }

    std::error_code OpenExisting(const OpenFolder& folder, const std::string& name,
                                 FileHandle& handle) override {
        // Others may read and write it meanwhile, as with any editor; the
        // handle is closed before the file is replaced.
        HANDLE h = CreateFileW(Wide(InFolder(folder, name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
                return std::make_error_code(std::errc::no_such_file_or_directory);
            }
            return LastError();
        }
        handle = reinterpret_cast<FileHandle>(h);
        return {};
    }

    // Windows keeps no owner or mode the POSIX way, and its files are not
    // told apart by device and inode here: the identity check passes.
    std::error_code InspectOpen(FileHandle handle, FileFacts& facts) override {
        facts = {};
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(AsHandle(handle), &info)) {
            return LastError();
        }
        facts.exists = true;
        facts.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                        GetFileType(AsHandle(handle)) == FILE_TYPE_DISK;
        facts.permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
        facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        return {};
    }

    std::error_code ReadAt(FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size,
                           std::size_t& got) override {
        got = 0;
        OVERLAPPED at = At(offset);
        DWORD read = 0;
        if (!ReadFile(AsHandle(handle), buffer, Chunk(size), &read, &at)) {
            return GetLastError() == ERROR_HANDLE_EOF ? std::error_code{} : LastError();
        }
        got = read;
        return {};
    }

    std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                            std::size_t size, std::size_t& written) override {
        written = 0;
        OVERLAPPED at = At(offset);
        DWORD out = 0;
        if (!WriteFile(AsHandle(handle), data, Chunk(size), &out, &at)) {
            return LastError();
        }
        written = out;
        return {};
    }

    std::error_code SyncData(FileHandle handle) override {
        return FlushFileBuffers(AsHandle(handle)) ? std::error_code{} : LastError();
    }

    bool ProcessGone(long pid) override {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
        if (process == nullptr) {
            return GetLastError() == ERROR_INVALID_PARAMETER;
        }
        const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        CloseHandle(process);
        return ended;
    }

    long ProcessId() override { return static_cast<long>(GetCurrentProcessId()); }
    std::uint64_t UserId() override { return 0; }
    std::uint64_t GroupId() override { return 0; }
    unsigned NewFilePermissions() override { return 0666; }
};

#else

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
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        if (take(TempFileName(target, static_cast<long>(getpid()), RandomTag()))) {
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
    facts.device = static_cast<std::uint64_t>(info.st_dev);
    facts.inode = static_cast<std::uint64_t>(info.st_ino);
    facts.owner = static_cast<std::uint64_t>(info.st_uid);
    facts.group = static_cast<std::uint64_t>(info.st_gid);
    facts.permissions = static_cast<unsigned>(info.st_mode & 07777);
    facts.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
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

class PosixFileOps final : public FileOps {
public:
    std::error_code ReadLink(const std::string& path, std::string& target) override {
        std::string buffer(256, '\0');
        for (;;) {
            const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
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

    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        const int dir = AsDescriptor(folder.handle);
#ifdef O_TMPFILE
        // An unnamed file: nothing to leave behind if the process dies, and
        // nothing anyone could open by name.
        const int unnamed = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (unnamed >= 0) {
            temp.handle = unnamed;
            temp.name.clear();
            return {};
        }
        // Only a file system (or kernel) without unnamed files falls back
        // to a named one; a full disk or a denied folder fails here too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return LastError();
        }
#endif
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
        // O_NONBLOCK keeps a FIFO put in the file's place from blocking the
        // open; it is cleared again for the file.
        const int fd = openat(AsDescriptor(folder.handle), name.c_str(),
                              O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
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

#endif

bool IsAbsolute(const std::string& path) {
#ifdef _WIN32
    return path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
#else
    return !path.empty() && path[0] == '/';
#endif
}

// Closes a save's folder however the save ends.
class FolderGuard {
public:
    FolderGuard(FileOps& ops, OpenFolder& folder) : ops_(ops), folder_(folder) {}
    ~FolderGuard() { ops_.CloseFolder(folder_); }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    FileOps& ops_;
    OpenFolder& folder_;
};

// Saves running in this process right now.
std::atomic<int> savesRunning{0};

// Counts a save as running for as long as it lives.
class RunningSave {
public:
    RunningSave() { ++savesRunning; }
    ~RunningSave() { --savesRunning; }
    RunningSave(const RunningSave&) = delete;
    RunningSave& operator=(const RunningSave&) = delete;
};

// Removes temporary files of ours for target left in folder by a process
// that has died, or by an earlier save of this process that could not
// remove its own (when no other save of ours runs now). Only regular files
// of this user that match our pattern: a file of a save still running, or of
// someone else, is never touched. Housekeeping only: a failure to list or
// remove changes nothing for the save.
void SweepLeftovers(FileOps& ops, const OpenFolder& folder, const std::string& target) {
    std::vector<std::string> names;
    if (ops.ListFolder(folder, names)) {
        return;
    }
    const long self = ops.ProcessId();
    const bool aloneHere = savesRunning.load() == 1;
    for (const std::string& name : names) {
        long pid = 0;
        if (!IsTempFileName(name, target, pid) || (pid == self && !aloneHere)) {
            continue;
        }
        FileFacts facts;
        if (ops.Inspect(folder, name, facts) || !facts.regular || facts.owner != ops.UserId()) {
            continue;
        }
        if (pid == self || ops.ProcessGone(pid)) {
            (void)ops.Remove(folder, name);
        }
    }
}

// How a replace puts its content into the temporary file: returns the error
// and the step it failed in ("write the new copy", say).
using WriteContent = std::function<std::error_code(FileHandle temp, std::string& step)>;

// The part of a replace both ReplaceFileContents and EditedFile::ReplaceRange
// make, from the sweep on, for the file name in folder, which before tells
// of (or of its absence). beforeReplace runs once the copy is closed and
// before the name is looked at again (EditedFile closes the file it read
// there: Windows replaces no file that is open); a failure there ends the
// replace. folderNotSynced words the one failure after the rename. where
// names the file in messages. A file opened by the caller stays the
// caller's to close on every other way out.
FileStatus ReplaceThroughCopy(
    FileOps& ops, const OpenFolder& folder, const std::string& name, const FileFacts& before,
    const std::string& where, const WriteContent& writeContent,
    const std::function<FileStatus()>& beforeReplace,
    const std::function<FileStatus(const std::error_code&)>& folderNotSynced) {
    // What a failure before the rename leaves: say only what is true.
    const std::string kept = before.exists ? "the old file is unchanged" : "nothing was saved";

    SweepLeftovers(ops, folder, name);

    TempFile temp;
    if (const std::error_code error = ops.CreateTemp(folder, name, temp)) {
        return FileStatus::Fail(where + ": cannot create a temporary file in " + folder.path +
                                ": " + error.message() + "; " + kept);
    }
    // Until the rename, any failure throws the temporary file away.
    bool open = true;
    auto abandon = [&](const std::string& step, const std::error_code& error) {
        if (open) {
            (void)ops.Close(temp.handle);
        }
        if (!temp.name.empty()) {
            (void)ops.Remove(folder, temp.name);
        }
        return FileStatus::Fail(where + ": cannot " + step + ": " + error.message() + "; " + kept);
    };

    // Created 0600 and ours; only now, still unreadable to others, does it
    // get the old file's owner and group (where this user may give them: a
    // save by root leaves a user's file the user's) and then the permissions
    // the file is to keep, never more open than the old file's. Owner
    // first, mode last: changing the owner clears the set-id bits.
    unsigned permissions = 0;
    if (!before.exists) {
        permissions = ops.NewFilePermissions();
    } else {
        bool ownerKept = before.owner == ops.UserId();
        bool groupKept = before.group == ops.GroupId();
        if (!ownerKept || !groupKept) {
            if (!ops.SetOwner(temp.handle, before.owner, before.group)) {
                ownerKept = groupKept = true;
            } else if (!groupKept && !ops.SetOwner(temp.handle, kKeepOwner, before.group)) {
                groupKept = true;
            }
        }
        permissions = KeptPermissions(before.permissions, ownerKept, groupKept);
    }
    if (const std::error_code error = ops.SetPermissions(temp.handle, permissions)) {
        return abandon("give the new copy its permissions", error);
    }
    std::string step = "write the new copy";
    if (const std::error_code error = writeContent(temp.handle, step)) {
        return abandon(step, error);
    }
    // Sync (fsync): the owner and mode reach the disk with the bytes.
    if (const std::error_code error = ops.Sync(temp.handle)) {
        return abandon("sync the new copy", error);
    }
    if (const std::error_code error = ops.NameTemp(folder, name, temp)) {
        return abandon("name the new copy", error);
    }
    open = false;
    if (const std::error_code error = ops.Close(temp.handle)) {
        return abandon("close the new copy", error);
    }
    if (FileStatus status = beforeReplace(); !status) {
        (void)ops.Remove(folder, temp.name);
        status.message += "; " + kept;
        return status;
    }

    // The name must still be the file the content came from: if it was
    // removed, replaced or made a link meanwhile, the copy would put that
    // file's bytes (and owner) in the place of something else. What is left
    // of a race is the moment between this look and the rename, and only
    // someone who may rename entries in this folder can use it; the rename
    // then replaces that entry itself, never a file a link leads to.
    FileFacts now;
    if (const std::error_code error = ops.Inspect(folder, name, now)) {
        return abandon("look at it again", error);
    }
    const bool same =
        now.exists == before.exists &&
        (!now.exists || (now.regular && now.device == before.device && now.inode == before.inode));
    if (!same) {
        (void)ops.Remove(folder, temp.name);
        return FileStatus::Fail(where +
                                ": it was replaced by another file while saving; nothing was "
                                "saved, and that file is unchanged");
    }

    if (const std::error_code error = ops.Replace(folder, temp.name, name)) {
        (void)ops.Remove(folder, temp.name);
        return FileStatus::Fail(
            where + ": cannot replace it with the new copy: " + error.message() + "; " + kept);
    }
    if (const std::error_code error = ops.SyncFolder(folder)) {
        return folderNotSynced(error);
    }
    return FileStatus::Ok();
}

}  // namespace

FileOps& SystemFileOps() {
#ifdef _WIN32
    static WindowsFileOps ops;
#else
    static PosixFileOps ops;
#endif
    return ops;
}

void FailWritesPastTheSizeLimit() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
    // "C:\\name": the folder is the drive's root, not "C:" (which is the
    // drive's current folder).
    if (slash == 2 && path[1] == ':') {
        return path.substr(0, 3);
    }
#else
    const std::size_t slash = path.rfind('/');
#endif
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return path.substr(0, 1);
    }
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LinkDestination(const std::string& linkPath, const std::string& target) {
    if (IsAbsolute(target)) {
        return target;
    }
    const std::string folder = FolderOf(linkPath);
    return folder.back() == '/' ? folder + target : folder + "/" + target;
}

unsigned KeptPermissions(unsigned old, bool ownerKept, bool groupKept) {
    constexpr unsigned kSetUser = 04000, kSetGroup = 02000, kGroupBits = 0070, kOtherBits = 0007;
    unsigned mode = old & 07777;
    if (!ownerKept) {
        mode &= ~kSetUser;
    }
    if (!groupKept) {
        const unsigned othersAsGroup = (mode & kOtherBits) << 3;
        mode = (mode & ~(kSetGroup | kGroupBits)) | (mode & kGroupBits & othersAsGroup);
    }
    return mode;
}

std::string TempFileName(const std::string& target, long pid, const std::string& tag) {
    return target + ".save-" + std::to_string(pid) + "-" + tag;
}

bool IsTempFileName(const std::string& name, const std::string& target, long& pid) {
    const std::string prefix = target + ".save-";
    if (name.size() <= prefix.size() + kTagLength + 1 ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::size_t dash = name.size() - kTagLength - 1;
    if (name[dash] != '-' || dash == prefix.size()) {
        return false;
    }
    long value = 0;
    for (std::size_t i = prefix.size(); i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || dash - prefix.size() > 9) {
            return false;
        }
        value = value * 10 + (name[i] - '0');
    }
    for (std::size_t i = dash + 1; i < name.size(); ++i) {
        if (std::strchr(kTagAlphabet, name[i]) == nullptr) {
            return false;
        }
    }
    pid = value;
    return true;
}

FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops) {
    return ReplaceFileContents(path, ranges, count, ops, ReplaceConfirm());
}

FileStatus ReplaceFileContents(const std::string& path, const ByteRange* ranges, std::size_t count,
                               FileOps& ops, const ReplaceConfirm& confirm) {
    const RunningSave running;
    // 1. Resolve the path once: follow links to the file they name, each one
    // (and the file) first checked against the shared-folder rule.
    std::string resolved = path;
    for (int hops = 0;; ++hops) {
        if (FileStatus refused = CheckSharedFolderEntry(resolved, WriteWay::kReplace); !refused) {
            if (resolved != path) {
                refused.message = path + " (" + refused.message + ")";
            }
            return refused;
        }
        std::string target;
        const std::error_code error = ops.ReadLink(resolved, target);
        if (error == std::errc::invalid_argument || error == std::errc::no_such_file_or_directory) {
            break;  // not a link, or nothing there yet: this is the file
        }
        if (error) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, leaving the loop
            return FileStatus::Fail(path + ": cannot follow the link " + resolved + ": " +
                                    error.message() + "; nothing was saved");
        }
        if (hops == kMaxLinkHops) {
            return FileStatus::Fail(path +
                                    ": too many levels of symbolic links; nothing was saved");
        }
        resolved = LinkDestination(resolved, target);
    }
    const std::string name = NameOf(resolved);
    const std::string folderPath = FolderOf(resolved);
    // Messages name the file the link leads to as well.
    const std::string where = resolved == path ? path : path + " (" + resolved + ")";

    OpenFolder folder;
    if (const std::error_code error = ops.OpenFolderAt(folderPath, folder)) {
        if (error == std::errc::no_such_file_or_directory) {
            return FileStatus::Fail(where + ": the folder " + folderPath +
                                    " does not exist; nothing was saved");
        }
        return FileStatus::Fail(where + ": cannot open the folder " + folderPath + ": " +
                                error.message() + "; nothing was saved");
    }
    FolderGuard closeFolder(ops, folder);

    FileFacts before;
    if (const std::error_code error = ops.Inspect(folder, name, before)) {
        return FileStatus::Fail(where + ": cannot look at it: " + error.message() +
                                "; nothing was saved");
    }
    if (before.exists && before.link) {
        return FileStatus::Fail(where +
                                ": it was replaced by a link while saving; nothing was saved");
    }
    if (before.exists && !before.regular) {
        return FileStatus::Fail(where + ": it is not a regular file; nothing was saved");
    }
    // The question is about the file this save found and will replace (the
    // identity check before the rename holds it to that file), not about
    // whatever the name meant when the caller last looked.
    if (confirm && !confirm(before)) {
        return FileStatus::Declined(where + ": not replaced; nothing was saved");
    }
    return ReplaceThroughCopy(
        ops, folder, name, before, where,
        [&](FileHandle temp, std::string&) { return ops.Write(temp, ranges, count); },
        [] { return FileStatus::Ok(); },
        [&](const std::error_code& error) {
            return FileStatus::Unconfirmed(where + ": saved, but its folder " + folderPath +
                                           " could not be synced (" + error.message() +
                                           "), so the save may not be on disk yet");
        });
}

namespace {

// Copies move through a buffer of this size; it is also the largest read.
constexpr std::size_t kCopySize = std::size_t{1} << 20;

// What a failure after the whole new text went into the file in place says.
constexpr const char* kUnconfirmedText = ": changed, but could not be confirmed on disk: ";

// A message of the shared-folder rule names the path it was given first;
// ours names the path as the caller gave it.
std::string WithoutPath(const std::string& message, const std::string& path) {
    const std::string prefix = path + ": ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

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
    // The one resolution of the path, link by link, each link and the file
    // itself checked against the shared-folder rule: in a sticky folder
    // everyone may write to, someone else's link or file is refused.
    // Whatever a link points to later, the run reads and changes the file
    // it leads to now.
    std::string resolved;
    if (FileStatus status = ResolveForWriting(path, WriteWay::kInPlace, resolved); !status) {
        status.message = path_ + ": " + WithoutPath(status.message, path);
        return status;
    }
    name_ = NameOf(resolved);
    if (name_.empty()) {
        return Failed("not a regular file");
    }
    if (const std::error_code error = ops_.OpenFolderAt(FolderOf(resolved), folder_)) {
        return Failed(error.message());
    }

    const char* const kMoved = "its path changed while it was being opened";
    FileFacts named;
    if (const std::error_code error = ops_.Inspect(folder_, name_, named)) {
        return Failed(error.message());
    }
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
            CheckOpenedEntry(resolved, static_cast<int>(handle_), WriteWay::kInPlace);
        !status) {
        CloseQuietly();
        status.message = path_ + ": " + WithoutPath(status.message, resolved);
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

FileStatus EditedFile::OverwriteInPlace(std::uint64_t offset, std::string_view oldBytes,
                                        std::string_view bytes) {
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
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopySize);
    return ReplaceThroughCopy(
        ops_, folder_, name_, before, path_,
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
