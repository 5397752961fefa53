#include "AtomicFile.h"

#include <cerrno>
#include <random>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Six random letters and digits for a temporary file's name. The name only
// has to be unlikely to clash: creation refuses an existing file and retries.
// Saves run on one thread (the window's), so the generator is not locked.
std::string RandomSuffix() {
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string suffix(6, '0');
    for (char& c : suffix) {
        c = kAlphabet[pick(generator)];
    }
    return suffix;
}

constexpr int kCreateAttempts = 100;

#ifdef _WIN32

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// Paths are bytes in the system's code page, as the rest of the program
// keeps them.
std::wstring Wide(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()),
                                      nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    return wide;
}

HANDLE AsHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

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

class WindowsFileOps final : public FileOps {
public:
    std::error_code CreateTemp(const std::string& target, std::string& tempPath,
                               FileHandle& handle) override {
        std::error_code error;
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            const std::string candidate = target + ".tmp-" + RandomSuffix();
            HANDLE h = CreateFileW(Wide(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                tempPath = candidate;
                handle = reinterpret_cast<FileHandle>(h);
                return {};
            }
            error = LastError();
            if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
                return error;
            }
        }
        return error;
    }

    std::error_code Write(FileHandle handle, const char* data, std::size_t size) override {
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
        return {};
    }

    std::error_code Sync(FileHandle handle) override {
        return FlushFileBuffers(AsHandle(handle)) ? std::error_code{} : LastError();
    }

    std::error_code Close(FileHandle handle) override {
        return CloseHandle(AsHandle(handle)) ? std::error_code{} : LastError();
    }

    std::error_code Replace(const std::string& from, const std::string& target) override {
        const std::wstring wideFrom = FullPath(Wide(from));
        const std::wstring wideTarget = FullPath(Wide(target));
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
    std::error_code SyncFolder(const std::string&) override { return {}; }

    std::error_code Remove(const std::string& path) override {
        return DeleteFileW(Wide(path).c_str()) ? std::error_code{} : LastError();
    }
};

#else

std::error_code LastError() { return {errno, std::generic_category()}; }

int AsDescriptor(FileHandle handle) { return static_cast<int>(handle); }

class PosixFileOps final : public FileOps {
public:
    std::error_code CreateTemp(const std::string& target, std::string& tempPath,
                               FileHandle& handle) override {
        std::error_code error = std::make_error_code(std::errc::file_exists);
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            const std::string candidate = target + ".tmp-" + RandomSuffix();
            // 0666 under the umask, like any newly saved file; O_EXCL makes
            // sure nothing else's file is ever opened or clobbered.
            const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                struct stat old {};
                if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
                    // Best effort: a file saved with other permissions is
                    // still saved; the bytes matter more.
                    (void)fchmod(fd, old.st_mode & 07777);
                }
                tempPath = candidate;
                handle = fd;
                return {};
            }
            error = LastError();
            if (errno != EEXIST) {
                return error;
            }
        }
        return error;
    }

    std::error_code Write(FileHandle handle, const char* data, std::size_t size) override {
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
        return {};
    }

    std::error_code Sync(FileHandle handle) override {
        return fsync(AsDescriptor(handle)) == 0 ? std::error_code{} : LastError();
    }

    // Not retried on EINTR: on Linux the descriptor is gone either way.
    std::error_code Close(FileHandle handle) override {
        return close(AsDescriptor(handle)) == 0 ? std::error_code{} : LastError();
    }

    std::error_code Replace(const std::string& from, const std::string& target) override {
        return std::rename(from.c_str(), target.c_str()) == 0 ? std::error_code{} : LastError();
    }

    std::error_code SyncFolder(const std::string& folder) override {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return LastError();
        }
        std::error_code error;
        // Some file systems cannot sync a folder at all (EINVAL); there is
        // nothing more to be done for the rename there.
        if (fsync(fd) != 0 && errno != EINVAL) {
            error = LastError();
        }
        close(fd);
        return error;
    }

    std::error_code Remove(const std::string& path) override {
        return unlink(path.c_str()) == 0 ? std::error_code{} : LastError();
    }
};

#endif

}  // namespace

FileOps& SystemFileOps() {
#ifdef _WIN32
    static WindowsFileOps ops;
#else
    static PosixFileOps ops;
#endif
    return ops;
}

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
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

bool ReplaceFileContents(const std::string& path, const char* data, std::size_t size,
                         FileOps& ops, std::string& reason) {
    const std::string folder = FolderOf(path);
    std::string temp;
    FileHandle handle = -1;
    if (const std::error_code error = ops.CreateTemp(path, temp, handle)) {
        reason = path + ": cannot create a temporary file in " + folder + ": " + error.message() +
                 "; the old file is unchanged";
        return false;
    }

    // Until the rename, any failure throws the temporary file away and
    // leaves the old file as it was.
    auto abandon = [&](const char* step, const std::error_code& error, bool open) {
        if (open) {
            (void)ops.Close(handle);
        }
        (void)ops.Remove(temp);
        reason = path + ": cannot " + step + " " + temp + ": " + error.message() +
                 "; the old file is unchanged";
        return false;
    };
    if (const std::error_code error = ops.Write(handle, data, size)) {
        return abandon("write", error, true);
    }
    if (const std::error_code error = ops.Sync(handle)) {
        return abandon("sync", error, true);
    }
    if (const std::error_code error = ops.Close(handle)) {
        return abandon("close", error, false);
    }
    if (const std::error_code error = ops.Replace(temp, path)) {
        (void)ops.Remove(temp);
        reason = path + ": cannot replace it with " + temp + ": " + error.message() +
                 "; the old file is unchanged";
        return false;
    }
    if (const std::error_code error = ops.SyncFolder(folder)) {
        reason = path + ": saved, but its folder " + folder + " could not be synced (" +
                 error.message() + "); the save may be lost if the power fails";
        return false;
    }
    return true;
}
