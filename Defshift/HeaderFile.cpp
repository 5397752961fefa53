#include "HeaderFile.h"

#include "AtomicFile.h"
#include "SharedFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>

#include "WidePath.h"
#else
#include <dirent.h>
#include <signal.h>
#include <climits>
#include <cstdlib>
#include <unistd.h>
#endif

namespace defshift {
namespace {

// Copies move through a buffer of this size; it is also the largest read.
constexpr std::size_t kCopySize = 1 << 20;
// The first read of the search. Each read doubles the next one up to
// kCopySize: a definition near the top is found after reading little more
// than the bytes before it, a long header still goes in large reads.
constexpr std::size_t kFirstRead = 4096;

// How the in-place change reports a failure that came after the whole new
// text was written.
constexpr const char* kUnconfirmedText = "changed, but could not be confirmed on disk: ";

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// A message of the file layer names the path first; Defshift's own message
// already starts with it. (Only the POSIX opens below take such messages.)
[[maybe_unused]] std::string WithoutPath(const std::string& message, const std::string& path) {
    const std::string prefix = path + ": ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

// ---- The few calls that differ between POSIX and Windows. ----

#ifdef _WIN32

using FileStat = struct _stat64;

// Paths are UTF-8 inside the program and reach Windows through the wide
// calls (WidePath.h), so a header in any folder is found.
int StatPath(const std::string& path, FileStat* st) {
    return _wstat64(WidePath(path).c_str(), st);
}
bool IsRegular(const FileStat& st) {
    return (st.st_mode & _S_IFREG) != 0;
}
bool AnyoneMayWrite(const FileStat& st) {
    return (st.st_mode & _S_IWRITE) != 0;
}

int OpenReadWrite(const std::string& path) {
    return _wopen(WidePath(path).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
}
int FileStatOf(int fd, FileStat* st) {
    return _fstat64(fd, st);
}

// Chunks stay below INT_MAX, which _read takes.
long long ReadSome(int fd, char* buffer, std::size_t n) {
    return _read(fd, buffer, static_cast<unsigned>(n < kCopySize ? n : kCopySize));
}
bool SeekTo(int fd, std::uint64_t offset) {
    return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
}

std::string WindowsErrorText(DWORD code) {
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) {
        s.pop_back();
    }
    return s.empty() ? "error " + std::to_string(code) : s;
}

// The full path with backslashes: ReplaceFile, which a change of width ends
// with, fails on some systems (Wine among them) for a bare name or a path with
// forward slashes, and the temporary file must land in the header's folder.
// Windows has no symbolic links to resolve in the way POSIX headers use them.
bool ResolvePath(const std::string& path, std::string* resolved, std::string* error) {
    const std::wstring wide = WidePath(path);
    const DWORD needed = wide.empty() ? 0 : GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(needed, L'\0');
    const DWORD n = needed == 0 ? 0 : GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) {
        *error = "cannot resolve the header's path: " + WindowsErrorText(GetLastError());
        return false;
    }
    full.resize(n);
    *resolved = Utf8Path(full);
    return true;
}

std::string::size_type LastSeparator(const std::string& path) {
    return path.find_last_of("/\\:");
}

// Creates a new file that did not exist, named after `target`. Read and write
// for the owner: the header is writable, which is all Windows keeps.
int CreateTempFile(const std::string& target, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = target + ".defshift-" + std::to_string(_getpid()) + "-" + std::to_string(attempt) +
                ".tmp";
        const int fd =
            _wopen(WidePath(*name).c_str(),
                   _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// ReplaceFile keeps the header's attributes and access control list.
bool ReplaceWith(const std::string& temp, const std::string& target, std::string* error) {
    if (ReplaceFileW(WidePath(target).c_str(), WidePath(temp).c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return true;
    }
    *error = "cannot replace the header: " + WindowsErrorText(GetLastError());
    return false;
}

void RemoveFile(const std::string& name) {
    _wunlink(WidePath(name).c_str());
}

#else  // POSIX

bool AnyoneMayWrite(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

long long ReadSome(int fd, char* buffer, std::size_t n) {
    return read(fd, buffer, n);
}
bool SeekTo(int fd, std::uint64_t offset) {
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

// The names of the temporary files, beside the header: hidden, and made of
// the header's name, the marker ".defshift-", the process id, a number and
// ".tmp". No other program makes such names, so a file of this form whose
// process has ended is known to be a leftover of ours. The header's name is
// cut so that the whole stays within a file name's 255 bytes.
constexpr std::string_view kTempMarker = ".defshift-";
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::size_t kTempHeaderNameMax = 200;

std::string TempPrefix(const std::string& header_name) {
    std::string prefix = ".";
    prefix.append(header_name, 0, kTempHeaderNameMax);
    prefix.append(kTempMarker);
    return prefix;
}

std::string TempName(const std::string& header_name, int attempt) {
    return TempPrefix(header_name) + std::to_string(getpid()) + "-" + std::to_string(attempt) +
           std::string(kTempEnd);
}

// Reads the digits of `text` from `*at` up to the first other character.
// Returns false when there are none or they do not fit in a pid.
bool TakeNumber(std::string_view text, std::size_t* at, long long* number) {
    const std::size_t start = *at;
    long long value = 0;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') {
        value = value * 10 + (text[*at] - '0');
        if (value > INT_MAX) return false;
        ++*at;
    }
    *number = value;
    return *at > start;
}

// True when `name` is one of our temporary names for the header whose names
// start with `prefix`; stores the process id it names.
bool IsTempName(std::string_view name, std::string_view prefix, pid_t* pid) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    std::size_t at = prefix.size();
    long long id = 0;
    long long attempt = 0;
    if (!TakeNumber(name, &at, &id) || id <= 0) return false;
    if (at >= name.size() || name[at] != '-') return false;
    ++at;
    if (!TakeNumber(name, &at, &attempt)) return false;
    if (name.substr(at) != kTempEnd) return false;
    *pid = static_cast<pid_t>(id);
    return true;
}

// Removes the temporary files that runs on this header left behind when they
// were killed between naming their copy and renaming it (or, where there are
// no unnamed files, while writing it): names of our form whose process no
// longer exists. Only regular files of this user are touched; a process that
// still runs, or that this user may not ask about, keeps its file. Best
// effort: a folder that cannot be listed is left as it is.
void RemoveStaleCopies(int folder_fd, const std::string& header_name) {
    const int list_fd = openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return;
    DIR* dir = fdopendir(list_fd);
    if (dir == nullptr) {
        close(list_fd);
        return;
    }
    const std::string prefix = TempPrefix(header_name);
    while (const dirent* entry = readdir(dir)) {
        pid_t pid = 0;
        if (!IsTempName(entry->d_name, prefix, &pid) || pid == getpid()) continue;
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (fstatat(folder_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            continue;
        }
        unlinkat(folder_fd, entry->d_name, 0);
    }
    closedir(dir);
}

// The copy of the header while it is being made.
struct TempCopy {
    int fd = -1;
    std::string name;  // empty while the copy has no name
};

// Makes the copy: an unnamed file where the system has them, so that a run
// killed while writing leaves nothing behind; else a new named file. Mode
// 0600 either way, until CopyAttributes.
bool CreateCopy(SysIo& io, int folder_fd, const std::string& header_name, TempCopy* copy) {
    copy->fd = io.OpenUnnamed(folder_fd);
    if (copy->fd >= 0) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName(header_name, attempt);
        copy->fd = openat(folder_fd, name.c_str(),
                          O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (copy->fd >= 0) {
            copy->name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Gives an unnamed copy a temporary name in the folder, just before the
// rename. Through /proc/self/fd, which needs no privilege; AT_EMPTY_PATH
// where /proc is not mounted.
bool NameCopy(int folder_fd, const std::string& header_name, TempCopy* copy, std::string* error) {
    if (!copy->name.empty()) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(copy->fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName(header_name, attempt);
        int r = linkat(AT_FDCWD, self.c_str(), folder_fd, name.c_str(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
        if (r != 0 && errno == ENOENT) {
            r = linkat(copy->fd, "", folder_fd, name.c_str(), AT_EMPTY_PATH);
        }
#endif
        if (r == 0) {
            copy->name = name;
            return true;
        }
        if (errno != EEXIST) break;
    }
    *error = "cannot name the new copy: " + ErrnoText(errno);
    return false;
}

// The copy takes the place of the file that was read (StillTheHeader makes
// sure of that just before the rename), so it may carry that file's owner
// and group, taken from the open file itself, never from the path: root
// changing a user's header leaves it the user's, and no other owner is ever
// given. A user who may not give files away keeps the copy as their own;
// then the set-user-ID bit is dropped (it would now name this user), and
// when the group could not be kept either, the set-group-ID bit goes too and
// the group gets no more than everyone else, so that the change of group
// lets nobody read or write what they could not before.
bool CopyAttributes(int fd, const struct stat& st, std::string* error) {
    bool owner_kept = st.st_uid == geteuid();
    bool group_kept = st.st_gid == getegid();
    if (!owner_kept || !group_kept) {
        if (fchown(fd, st.st_uid, st.st_gid) == 0) {
            owner_kept = group_kept = true;
        } else if (!group_kept && fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0) {
            group_kept = true;
        }
    }
    mode_t mode = st.st_mode & 07777;
    if (!owner_kept) mode &= static_cast<mode_t>(~S_ISUID);
    if (!group_kept) {
        const mode_t others_as_group = (mode & S_IRWXO) << 3;
        mode =
            (mode & static_cast<mode_t>(~(S_ISGID | S_IRWXG))) | (mode & S_IRWXG & others_as_group);
    }
    // Owner first, mode last: changing the owner clears set-id bits.
    if (fchmod(fd, mode) != 0) {
        *error = "cannot set the permissions of the new copy: " + ErrnoText(errno);
        return false;
    }
    return true;
}

#endif

// ---- Checked loops over the calls above. ----

bool ReadFully(int fd, char* buffer, std::size_t n, std::size_t* got, std::string* error) {
    for (;;) {
        const long long r = ReadSome(fd, buffer, n);
        if (r >= 0) {
            *got = static_cast<std::size_t>(r);
            return true;
        }
        if (errno != EINTR) {
            *error = "read error: " + ErrnoText(errno);
            return false;
        }
    }
}

// Writes all of `data`; *written counts what went out, also on failure.
bool WriteAll(SysIo& io, int fd, std::string_view data, std::size_t* written, std::string* error) {
    *written = 0;
    while (*written < data.size()) {
        const long long w = io.Write(fd, data.data() + *written, data.size() - *written);
        if (w < 0) {
            if (errno == EINTR) continue;
            *error = "write error: " + ErrnoText(errno);
            return false;
        }
        if (w == 0) {
            *error = "write error: nothing written";
            return false;
        }
        *written += static_cast<std::size_t>(w);
    }
    return true;
}

bool WriteAll(SysIo& io, int fd, std::string_view data, std::string* error) {
    std::size_t written = 0;
    return WriteAll(io, fd, data, &written, error);
}

// Copies `in` from `from` to `out`: `length` bytes, or up to the end of `in`
// when `to_end` is set.
bool CopyRange(SysIo& io, int in, std::uint64_t from, std::uint64_t length, bool to_end, int out,
               char* buffer, std::string* error) {
    if (!SeekTo(in, from)) {
        *error = "read error: " + ErrnoText(errno);
        return false;
    }
    while (to_end || length > 0) {
        std::size_t want = kCopySize;
        if (!to_end && length < want) want = static_cast<std::size_t>(length);
        std::size_t got = 0;
        if (!ReadFully(in, buffer, want, &got, error)) return false;
        if (got == 0) {
            if (to_end) return true;
            *error = "read error: the header became shorter while being copied";
            return false;
        }
        if (!WriteAll(io, out, std::string_view(buffer, got), error)) return false;
        if (!to_end) length -= got;
    }
    return true;
}

}  // namespace

HeaderFile::~HeaderFile() {
    if (fd_ >= 0) io_.Close(fd_);
    CloseFolder();
}

bool HeaderFile::Read(char* buffer, std::size_t capacity, std::size_t* got, std::string* error) {
    if (next_read_ == 0) next_read_ = kFirstRead;
    const std::size_t want = std::min(capacity, next_read_);
    next_read_ = std::min(next_read_ * 2, kCopySize);
    return ReadFully(fd_, buffer, want, got, error);
}

WriteResult HeaderFile::OverwriteInPlace(std::uint64_t offset, std::string_view old_bytes,
                                         std::string_view bytes, std::string* error) {
    if (!SeekTo(fd_, offset)) {
        *error = "write error: " + ErrnoText(errno);
        Close(nullptr);
        return WriteResult::kUnchanged;
    }
    std::size_t written = 0;
    if (!WriteAll(io_, fd_, bytes, &written, error)) {
        // A write can stop part way, at a file size limit for one. The part that
        // went out is put back, so that the header never holds half a number.
        if (written > 0) {
            std::string ignored;
            const bool put_back = SeekTo(fd_, offset) &&
                                  WriteAll(io_, fd_, old_bytes.substr(0, written), &ignored) &&
                                  io_.SyncData(fd_) == 0;
            if (!put_back) {
                *error +=
                    "; the old value could not be put back, the definition "
                    "line may be changed in part";
                Close(nullptr);
                return WriteResult::kPartlyWritten;
            }
        }
        Close(nullptr);
        return WriteResult::kUnchanged;
    }
    // From here on the header holds the new definition: a failure only means
    // that it cannot be confirmed, and saying "unchanged" would invite a second
    // change on top of the first.
    if (io_.SyncData(fd_) != 0) {
        *error = kUnconfirmedText + ErrnoText(errno);
        Close(nullptr);
        return WriteResult::kUnconfirmed;
    }
    const int r = io_.Close(fd_);
    fd_ = -1;
    if (r != 0) {
        *error = kUnconfirmedText + ErrnoText(errno);
        return WriteResult::kUnconfirmed;
    }
    return WriteResult::kDone;
}

bool HeaderFile::Close(std::string* error) {
    if (fd_ < 0) return true;
    const int r = io_.Close(fd_);
    fd_ = -1;
    if (r != 0) {
        if (error != nullptr) *error = "close error: " + ErrnoText(errno);
        return false;
    }
    return true;
}

#ifdef _WIN32

void HeaderFile::CloseFolder() {}

bool HeaderFile::Open(const std::string& path, std::string* error) {
    // Resolved once, here: every later step works on the full backslash path.
    if (!ResolvePath(path, &path_, error)) return false;
    FileStat st{};
    if (StatPath(path_, &st) != 0) {
        *error = ErrnoText(errno);
        return false;
    }
    if (!IsRegular(st)) {
        *error = "not a regular file";
        return false;
    }
    if (!AnyoneMayWrite(st)) {
        *error = "the header is read-only";
        return false;
    }
    fd_ = OpenReadWrite(path_);
    if (fd_ < 0) {
        *error = ErrnoText(errno);
        return false;
    }
    // The path may have been swapped for something else since the check.
    if (FileStatOf(fd_, &st) != 0 || !IsRegular(st)) {
        *error = "not a regular file";
        Close(nullptr);
        return false;
    }
    return true;
}

WriteResult HeaderFile::RewriteThroughTempFile(std::uint64_t offset, std::uint64_t old_length,
                                               std::string_view bytes, std::string* error) {
    const std::string& target = path_;
    std::string temp;
    const int out = CreateTempFile(target, &temp);
    if (out < 0) {
        const auto slash = LastSeparator(target);
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        *error = "cannot create a temporary file in " + folder + ": " + ErrnoText(errno);
        Close(nullptr);
        return WriteResult::kUnchanged;
    }

    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopySize);
    bool ok = CopyRange(io_, fd_, 0, offset, false, out, buffer.get(), error) &&
              WriteAll(io_, out, bytes, error) &&
              CopyRange(io_, fd_, offset + old_length, 0, true, out, buffer.get(), error);
    if (ok && io_.SyncAll(out) != 0) {
        *error = "cannot sync the new copy: " + ErrnoText(errno);
        ok = false;
    }
    if (io_.Close(out) != 0 && ok) {
        *error = "cannot close the new copy: " + ErrnoText(errno);
        ok = false;
    }
    // Windows cannot replace a file that is still open.
    std::string close_error;
    if (!Close(&close_error) && ok) {
        *error = close_error;
        ok = false;
    }
    if (ok) ok = ReplaceWith(temp, target, error);
    if (!ok) {
        RemoveFile(temp);
        return WriteResult::kUnchanged;
    }
    return WriteResult::kDone;
}

#else  // POSIX

void HeaderFile::CloseFolder() {
    if (folder_fd_ >= 0) close(folder_fd_);
    folder_fd_ = -1;
}

bool HeaderFile::Open(const std::string& path, std::string* error) {
    path_ = path;
    // The one resolution of the path, link by link, each link and the header
    // itself checked against the shared-folder rule (SharedFolder.h): in a
    // sticky folder everyone may write to, someone else's link or file is
    // refused. Whatever a link points to later, the run reads and replaces
    // the file it leads to now.
    std::string resolved;
    if (const FileStatus status = ResolveForWriting(path, WriteWay::kInPlace, resolved); !status) {
        *error = WithoutPath(status.message, path);
        return false;
    }
    folder_ = FolderOf(resolved);
    name_ = NameOf(resolved);
    if (name_.empty()) {
        *error = "not a regular file";
        return false;
    }

    // Read access lets the folder be synced after a rename; a folder this user
    // may only pass through is still used, and its sync is then reported.
    folder_fd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (folder_fd_ < 0 && errno == EACCES) {
        folder_fd_ = open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
#endif
    if (folder_fd_ < 0) {
        *error = ErrnoText(errno);
        return false;
    }

    const char* const kMoved = "the header's path changed while it was being opened";
    struct stat named {};
    if (fstatat(folder_fd_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = ErrnoText(errno);
        return false;
    }
    if (S_ISLNK(named.st_mode)) {
        *error = kMoved;
        return false;
    }
    if (!S_ISREG(named.st_mode)) {
        *error = "not a regular file";
        return false;
    }
    if (!AnyoneMayWrite(named)) {
        *error = "the header is read-only";
        return false;
    }
    // No link is followed at the last step, and O_NONBLOCK keeps a pipe put in
    // the header's place since the check from blocking; it is cleared again for
    // the regular file.
    fd_ =
        openat(folder_fd_, name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        *error = errno == ELOOP ? kMoved : ErrnoText(errno);
        return false;
    }
    struct stat opened {};
    if (fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        *error = "not a regular file";
        Close(nullptr);
        return false;
    }
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        *error = kMoved;
        Close(nullptr);
        return false;
    }
    // What was opened is judged once more, so a file planted between the
    // look and the open is refused before a byte of it changes.
    if (const FileStatus status = CheckOpenedEntry(resolved, fd_, WriteWay::kInPlace); !status) {
        *error = WithoutPath(status.message, resolved);
        Close(nullptr);
        return false;
    }
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    device_ = static_cast<std::uint64_t>(opened.st_dev);
    inode_ = static_cast<std::uint64_t>(opened.st_ino);
    return true;
}

WriteResult HeaderFile::RewriteThroughTempFile(std::uint64_t offset, std::uint64_t old_length,
                                               std::string_view bytes, std::string* error) {
    RemoveStaleCopies(folder_fd_, name_);
    TempCopy copy;
    if (!CreateCopy(io_, folder_fd_, name_, &copy)) {
        *error = "cannot create a temporary file in " + folder_ + ": " + ErrnoText(errno);
        Close(nullptr);
        return WriteResult::kUnchanged;
    }

    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopySize);
    bool ok = CopyRange(io_, fd_, 0, offset, false, copy.fd, buffer.get(), error) &&
              WriteAll(io_, copy.fd, bytes, error) &&
              CopyRange(io_, fd_, offset + old_length, 0, true, copy.fd, buffer.get(), error);
    struct stat st {};
    if (ok && fstat(fd_, &st) != 0) {
        *error = "cannot read the header's permissions: " + ErrnoText(errno);
        ok = false;
    }
    ok = ok && CopyAttributes(copy.fd, st, error);
    // fsync, not fdatasync: the owner and mode must reach the disk with the
    // bytes.
    if (ok && io_.SyncAll(copy.fd) != 0) {
        *error = "cannot sync the new copy: " + ErrnoText(errno);
        ok = false;
    }
    ok = ok && NameCopy(folder_fd_, name_, &copy, error);
    if (io_.Close(copy.fd) != 0 && ok) {
        *error = "cannot close the new copy: " + ErrnoText(errno);
        ok = false;
    }
    copy.fd = -1;
    std::string close_error;
    if (!Close(&close_error) && ok) {
        *error = close_error;
        ok = false;
    }

    // The name in the folder must still be the file that was read: if it was
    // removed, replaced or made a link meanwhile, the copy would put the read
    // file's bytes (and owner) in the place of something else. What is left of
    // a race is the moment between this check and the rename, and only someone
    // who may rename entries in this folder can use it; the rename then
    // replaces that entry itself, never a file that a link leads to.
    if (ok) {
        struct stat now {};
        if (fstatat(folder_fd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            static_cast<std::uint64_t>(now.st_dev) != device_ ||
            static_cast<std::uint64_t>(now.st_ino) != inode_) {
            *error =
                "the header was replaced by another file during the change; "
                "it was left as it is";
            ok = false;
        }
    }
    if (ok && renameat(folder_fd_, copy.name.c_str(), folder_fd_, name_.c_str()) != 0) {
        *error = "cannot replace the header: " + ErrnoText(errno);
        ok = false;
    }
    if (!ok) {
        if (!copy.name.empty()) unlinkat(folder_fd_, copy.name.c_str(), 0);
        return WriteResult::kUnchanged;
    }
    // The header is replaced; only the rename's durability is left.
    if (io_.SyncFolder(folder_fd_) != 0) {
        *error = "rewritten, but its folder could not be synced: " + ErrnoText(errno);
        return WriteResult::kUnconfirmed;
    }
    return WriteResult::kDone;
}

#endif

}  // namespace defshift
