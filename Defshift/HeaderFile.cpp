#include "HeaderFile.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <unistd.h>
#endif

namespace defshift {
namespace {

// Copies move through a buffer of this size.
constexpr std::size_t kCopySize = 1 << 20;

std::string ErrnoText(int err) { return std::strerror(err); }

// ---- The few calls that differ between POSIX and Windows. ----

#ifdef _WIN32

using FileStat = struct _stat64;

int StatPath(const std::string& path, FileStat* st) {
  return _stat64(path.c_str(), st);
}
bool IsRegular(const FileStat& st) { return (st.st_mode & _S_IFREG) != 0; }
bool AnyoneMayWrite(const FileStat& st) { return (st.st_mode & _S_IWRITE) != 0; }

int OpenReadWrite(const std::string& path) {
  return _open(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
}
int FileStatOf(int fd, FileStat* st) { return _fstat64(fd, st); }
int CloseFd(int fd) { return _close(fd); }
int SyncFd(int fd) { return _commit(fd); }

// Chunks stay below INT_MAX, which _read and _write take.
long long ReadSome(int fd, char* buffer, std::size_t n) {
  return _read(fd, buffer, static_cast<unsigned>(n < kCopySize ? n : kCopySize));
}
long long WriteSome(int fd, const char* data, std::size_t n) {
  return _write(fd, data, static_cast<unsigned>(n < kCopySize ? n : kCopySize));
}
bool SeekTo(int fd, std::uint64_t offset) {
  return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
}

std::string WindowsErrorText(DWORD code) {
  char text[256] = {};
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, text, sizeof text, nullptr);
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
  const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  std::string full(needed, '\0');
  const DWORD n = needed == 0 ? 0 : GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
  if (n == 0 || n >= needed) {
    *error = "cannot resolve the header's path: " + WindowsErrorText(GetLastError());
    return false;
  }
  full.resize(n);
  *resolved = full;
  return true;
}

std::string::size_type LastSeparator(const std::string& path) {
  return path.find_last_of("/\\:");
}

// Creates a new file that did not exist, named after `target`. Read and write
// for the owner: the header is writable, which is all Windows keeps.
int CreateTempFile(const std::string& target, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = target + ".defshift-" + std::to_string(_getpid()) + "-" +
            std::to_string(attempt) + ".tmp";
    const int fd = _open(name->c_str(),
                         _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                         _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool CopyAttributes(int, const FileStat&, std::string*) { return true; }

// ReplaceFile keeps the header's attributes and access control list.
bool ReplaceWith(const std::string& temp, const std::string& target,
                 std::string* error) {
  if (ReplaceFileA(target.c_str(), temp.c_str(), nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return true;
  }
  *error = "cannot replace the header: " + WindowsErrorText(GetLastError());
  return false;
}

void RemoveFile(const std::string& name) { _unlink(name.c_str()); }
void SyncFolder(const std::string&) {}

#else  // POSIX

using FileStat = struct stat;

int StatPath(const std::string& path, FileStat* st) {
  return stat(path.c_str(), st);
}
bool IsRegular(const FileStat& st) { return S_ISREG(st.st_mode); }
bool AnyoneMayWrite(const FileStat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// O_NONBLOCK keeps a pipe put in the header's place between the checks and
// the open from blocking; it is cleared again for the regular file.
int OpenReadWrite(const std::string& path) {
  const int fd = open(path.c_str(),
                      O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return fd;
}
int FileStatOf(int fd, FileStat* st) { return fstat(fd, st); }
int CloseFd(int fd) { return close(fd); }
int SyncFd(int fd) { return fdatasync(fd); }

long long ReadSome(int fd, char* buffer, std::size_t n) {
  return read(fd, buffer, n);
}
long long WriteSome(int fd, const char* data, std::size_t n) {
  return write(fd, data, n);
}
bool SeekTo(int fd, std::uint64_t offset) {
  return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool ResolvePath(const std::string& path, std::string* resolved,
                 std::string* error) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) {
    *error = "cannot resolve the header's path: " + ErrnoText(errno);
    return false;
  }
  *resolved = real;
  std::free(real);
  return true;
}

std::string::size_type LastSeparator(const std::string& path) {
  return path.find_last_of('/');
}

// A hidden name beside the header, made unique by mkstemp (mode 0600 until
// the header's permissions are copied over).
int CreateTempFile(const std::string& target, std::string* name) {
  const auto slash = LastSeparator(target);
  const std::string folder = target.substr(0, slash + 1);
  const std::string base = target.substr(slash + 1);
  std::string pattern = folder + "." + base + ".defshift-XXXXXX";
  const int fd = mkstemp(pattern.data());
  *name = pattern;
  if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

// Owner first: changing the owner clears set-id bits that the mode then
// restores. Only the owner may be refused (to a user who does not own the
// header), and then the copy stays this user's.
bool CopyAttributes(int fd, const FileStat& st, std::string* error) {
  if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  if (fchmod(fd, st.st_mode & 07777) != 0) {
    *error = "cannot set the permissions of the new copy: " + ErrnoText(errno);
    return false;
  }
  return true;
}

bool ReplaceWith(const std::string& temp, const std::string& target,
                 std::string* error) {
  if (rename(temp.c_str(), target.c_str()) == 0) return true;
  *error = "cannot replace the header: " + ErrnoText(errno);
  return false;
}

void RemoveFile(const std::string& name) { unlink(name.c_str()); }

// Makes the rename itself durable. Best effort: the header is already
// replaced, and not every file system lets a folder be synced.
void SyncFolder(const std::string& target) {
  const auto slash = LastSeparator(target);
  const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

#endif

// ---- Checked loops over the calls above. ----

bool ReadFully(int fd, char* buffer, std::size_t n, std::size_t* got,
               std::string* error) {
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

bool WriteAll(int fd, const char* data, std::size_t n, std::string* error) {
  while (n > 0) {
    const long long w = WriteSome(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      *error = "write error: " + ErrnoText(errno);
      return false;
    }
    if (w == 0) {
      *error = "write error: nothing written";
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies `in` from `from` to `out`: `length` bytes, or up to the end of `in`
// when `to_end` is set.
bool CopyRange(int in, std::uint64_t from, std::uint64_t length, bool to_end,
               int out, char* buffer, std::string* error) {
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
    if (!WriteAll(out, buffer, got, error)) return false;
    if (!to_end) length -= got;
  }
  return true;
}

}  // namespace

HeaderFile::~HeaderFile() {
  if (fd_ >= 0) CloseFd(fd_);
}

bool HeaderFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  FileStat st{};
  if (StatPath(path, &st) != 0) {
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
  fd_ = OpenReadWrite(path);
  if (fd_ < 0) {
    *error = ErrnoText(errno);
    return false;
  }
  // The path may have been swapped for something else since the check.
  if (FileStatOf(fd_, &st) != 0 || !IsRegular(st)) {
    *error = "not a regular file";
    CloseFd(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

bool HeaderFile::Read(char* buffer, std::size_t capacity, std::size_t* got,
                      std::string* error) {
  return ReadFully(fd_, buffer, capacity, got, error);
}

bool HeaderFile::OverwriteInPlace(std::uint64_t offset, std::string_view bytes,
                                  std::string* error) {
  if (!SeekTo(fd_, offset)) {
    *error = "write error: " + ErrnoText(errno);
    return false;
  }
  if (!WriteAll(fd_, bytes.data(), bytes.size(), error)) return false;
  if (SyncFd(fd_) != 0) {
    *error = "cannot sync the header: " + ErrnoText(errno);
    return false;
  }
  return true;
}

bool HeaderFile::RewriteThroughTempFile(std::uint64_t offset,
                                        std::uint64_t old_length,
                                        std::string_view bytes,
                                        std::string* error) {
  FileStat st{};
  std::string target;
  if (FileStatOf(fd_, &st) != 0) {
    *error = "cannot read the header's permissions: " + ErrnoText(errno);
    Close(nullptr);
    return false;
  }
  if (!ResolvePath(path_, &target, error)) {
    Close(nullptr);
    return false;
  }
  std::string temp;
  int out = CreateTempFile(target, &temp);
  if (out < 0) {
    const auto slash = LastSeparator(target);
    const std::string folder =
        slash == std::string::npos ? "." : target.substr(0, slash + 1);
    *error = "cannot create a temporary file in " + folder + ": " +
             ErrnoText(errno);
    Close(nullptr);
    return false;
  }

  const auto buffer = std::make_unique_for_overwrite<char[]>(kCopySize);
  bool ok = CopyRange(fd_, 0, offset, false, out, buffer.get(), error) &&
            WriteAll(out, bytes.data(), bytes.size(), error) &&
            CopyRange(fd_, offset + old_length, 0, true, out, buffer.get(), error) &&
            CopyAttributes(out, st, error);
  if (ok && SyncFd(out) != 0) {
    *error = "cannot sync the new copy: " + ErrnoText(errno);
    ok = false;
  }
  if (CloseFd(out) != 0 && ok) {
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
    return false;
  }
  SyncFolder(target);
  return true;
}

bool HeaderFile::Close(std::string* error) {
  if (fd_ < 0) return true;
  const int r = CloseFd(fd_);
  fd_ = -1;
  if (r != 0) {
    if (error != nullptr) *error = "close error: " + ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace defshift
