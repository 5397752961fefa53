// The Windows FileOps: paths reach the system through the wide calls.
#include "FileOps.h"

#include "GatheredWrite.h"
#include "TempNames.h"
#include "WidePath.h"
#include "WindowsIo.h"

#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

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

// A name that is not there, as the POSIX calls say it.
std::error_code NotFoundOr(const std::error_code& error) {
    if (error.value() == ERROR_FILE_NOT_FOUND || error.value() == ERROR_PATH_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return error;
}

// Opens path for access; others may read and write it meanwhile, as with
// any editor.
std::error_code OpenByName(const std::string& path, DWORD access, DWORD disposition,
                           FileHandle& handle) {
    HANDLE h = CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return NotFoundOr(LastError());
    }
    handle = reinterpret_cast<FileHandle>(h);
    return {};
}

// The volume and file index of an open handle: Windows' device and inode.
void IdentityOf(HANDLE handle, FileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info)) {
        facts.device = info.dwVolumeSerialNumber;
        facts.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        facts.links = info.nNumberOfLinks;
    }
}

// The identity of the entry at path, not following a reparse point there;
// facts stay as they are when it cannot be opened even to look at it.
void IdentityAt(const std::wstring& path, FileFacts& facts) {
    HANDLE h = CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        IdentityOf(h, facts);
        CloseHandle(h);
    }
}

HANDLE AsHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The full path with backslashes, or the path as it was if it cannot be

std::string InFolder(const OpenFolder& folder, const std::string& name) {
    // A drive's root ("C:\\") already ends in a separator.
    const bool ends = !folder.path.empty() && folder.path.back() == '\\';
    return folder.path + (ends ? "" : "\\") + name;
}

// A 64-bit number the system gives as two halves.
std::uint64_t Joined(DWORD high, DWORD low) {
    return (std::uint64_t{high} << 32) | low;
}

// Windows works on paths: the folder is checked to be one and kept by name.
// Files are not linked the POSIX way, and a new file takes its folder's
// security, so there are no permissions to set.
class WindowsFileOps final : public FileOps {
public:
    // Windows links (reparse points) are not read by the layer: the walk
    // takes them as the system does.
    std::error_code ReadLinkAt(const OpenFolder&, const std::string&, std::string&) override {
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
        const std::wstring full = FullWidePath(Wide(path));
        folder.path = full.empty() ? path : Narrow(full);
        folder.handle = kNoFileHandle;
        return {};
    }

    std::error_code OpenChildFolder(const OpenFolder& parent, const std::string& name,
                                    OpenFolder& child) override {
        const std::string path = InFolder(parent, name);
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return NotFoundOr(LastError());
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return std::make_error_code(std::errc::not_a_directory);
        }
        child.path = path;
        child.handle = kNoFileHandle;
        return {};
    }

    std::error_code InspectFolder(const OpenFolder& folder, FileFacts& facts) override {
        facts = {};
        const DWORD attributes = GetFileAttributesW(Wide(folder.path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return NotFoundOr(LastError());
        }
        facts.exists = true;
        facts.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        facts.permissions = 0777;  // no sticky folders here
        IdentityAt(Wide(folder.path), facts);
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
        facts.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        facts.regular = !facts.folder;
        facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        IdentityAt(Wide(InFolder(folder, name)), facts);
        facts.permissions = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
        facts.changeTime =
            Joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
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

    // Windows has no unnamed files; every copy is named.
    std::error_code CreateUnnamedTemp(const OpenFolder&, TempFile&) override {
        return std::make_error_code(std::errc::operation_not_supported);
    }

    std::error_code CreateTemp(const OpenFolder& folder, const std::string& target,
                               TempFile& temp) override {
        std::error_code error;
        for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
            const std::string name =
                TempFileName(target, static_cast<long>(GetCurrentProcessId()), RandomTempTag());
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
    // ReplaceFileW gives the new copy the old file's security (its ACL) and
    // attributes itself.
    std::error_code CopyAttributes(FileHandle, FileHandle, bool) override { return {}; }

    std::error_code Write(FileHandle handle, const ByteRange* ranges, std::size_t count) override {
        return WriteCoalesced(ranges, count, [&](const char* data, std::size_t size) {
            while (size > 0) {
                const DWORD chunk = IoChunk(size);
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
            // A target another program holds open without sharing its
            // deletion cannot be replaced; ReplaceFileW finds that out only
            // after making a backup file of its own (Wine's rfXXXX.tmp),
            // which it then leaves beside the target. Asking first keeps the
            // folder clean.
            if (const std::error_code busy = OpenForReplace(wideTarget)) {
                return busy;
            }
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

    // Whether the file at path can be opened the way ReplaceFileW opens it
    // (to delete it, sharing everything); the handle is closed at once.
    static std::error_code OpenForReplace(const std::wstring& path) {
        HANDLE h = CreateFileW(path.c_str(), DELETE | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                       ? LastError()
                       : std::error_code{};
        }
        CloseHandle(h);
        return {};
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

    std::error_code OpenForReading(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        return OpenByName(InFolder(folder, name), GENERIC_READ, OPEN_EXISTING, handle);
    }

    std::error_code OpenForWriting(const OpenFolder& folder, const std::string& name,
                                   FileHandle& handle) override {
        return OpenByName(InFolder(folder, name), GENERIC_WRITE, OPEN_ALWAYS, handle);
    }

    std::error_code Truncate(FileHandle handle) override {
        FILE_END_OF_FILE_INFO end{};
        return SetFileInformationByHandle(AsHandle(handle), FileEndOfFileInfo, &end, sizeof end)
                   ? std::error_code{}
                   : LastError();
    }

    std::error_code OpenToLook(const OpenFolder& folder, const std::string& name,
                               FileHandle& handle) override {
        // Attributes only: no leave to read is needed, and others may go on
        // reading, writing, renaming or deleting it meanwhile. A link is
        // opened itself, and refused by the caller.
        HANDLE h = CreateFileW(Wide(InFolder(folder, name)).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

    // Windows keeps no owner or mode the POSIX way; a file's volume and
    // index stand for its device and inode.
    std::error_code InspectOpen(FileHandle handle, FileFacts& facts) override {
        facts = {};
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(AsHandle(handle), &info)) {
            return LastError();
        }
        facts.exists = true;
        facts.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        facts.regular = !facts.folder && GetFileType(AsHandle(handle)) == FILE_TYPE_DISK;
        facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        IdentityOf(AsHandle(handle), facts);
        facts.link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        facts.permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
        facts.changeTime =
            Joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
        return {};
    }

    std::error_code ReadAt(FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size,
                           std::size_t& got) override {
        got = 0;
        OVERLAPPED at = OverlappedAt(offset);
        DWORD read = 0;
        if (!ReadFile(AsHandle(handle), buffer, IoChunk(size), &read, &at)) {
            return GetLastError() == ERROR_HANDLE_EOF ? std::error_code{} : LastError();
        }
        got = read;
        return {};
    }

    std::error_code WriteAt(FileHandle handle, std::uint64_t offset, const char* data,
                            std::size_t size, std::size_t& written) override {
        written = 0;
        OVERLAPPED at = OverlappedAt(offset);
        DWORD out = 0;
        if (!WriteFile(AsHandle(handle), data, IoChunk(size), &out, &at)) {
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

}  // namespace

FileOps& RealFileOps() {
    static WindowsFileOps ops;
    return ops;
}

// Windows has no SIGXFSZ: a write past a limit fails like any other.
void FailWritesPastTheSizeLimit() {}
