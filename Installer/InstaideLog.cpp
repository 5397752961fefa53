// The stand-in INSTAIDE's log writer. See InstaideLog.h.
#include "InstaideLog.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#endif

namespace instaide {

namespace {

// Counts the writer's system calls and lets a test act before each one.
class Steps {
public:
    explicit Steps(const LogSeam& seam) : seam_(seam) {}
    void Before(const char* call) {
        if (seam_.beforeStep != nullptr) seam_.beforeStep(seam_.context, step_, call);
        ++step_;
    }

private:
    const LogSeam& seam_;
    int step_ = 0;
};

std::string Reason(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

}  // namespace

#ifdef _WIN32

namespace {

// The path as UTF-16, or "" when it is not UTF-8.
std::wstring Wide(const std::string& text) {
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                          static_cast<int>(text.size()), nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), units);
    return wide;
}

// Whether the last component of path is one of the names Windows keeps for
// its devices in every folder: CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,
// CONIN$ and CONOUT$, in any case, with any extension and trailing blanks
// ("nul.txt", "COM1 .log"). Opening one writes to the device, or waits on it.
bool IsDeviceName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/:");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    for (wchar_t& c : name) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
        name == L"CONOUT$") {
        return true;
    }
    return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
           name[3] >= L'1' && name[3] <= L'9';
}

}  // namespace

std::string AppendToLog(const std::string& path, const std::string& line, const LogSeam& seam) {
    Steps steps(seam);
    const std::wstring wide = Wide(path);
    if (wide.empty()) return "not a valid UTF-8 path";
    if (IsDeviceName(wide)) return "a device name, not a regular file";
    steps.Before("_wopen");
    const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return Reason(errno);
    // A name can still lead to a device or a pipe (\\.\pipe\..., a mapped
    // device): only a file on disk is written.
    steps.Before("GetFileType");
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
        _close(fd);
        return "not a regular file";
    }
    steps.Before("_lseeki64");
    const long long start = _lseeki64(fd, 0, SEEK_END);
    steps.Before("_write");
    const int n = _write(fd, line.data(), static_cast<unsigned>(line.size()));
    int error = n == static_cast<int>(line.size()) ? 0 : (n < 0 ? errno : ENOSPC);
    // A line written in part (a full disk) is cut off again, so that the next
    // call's line is not glued onto it.
    if (error != 0 && n > 0 && start >= 0) {
        steps.Before("_chsize_s");
        _chsize_s(fd, start);
    }
    steps.Before("_close");
    if (_close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : Reason(error);
}

#else  // POSIX

namespace {

constexpr int kMaxLinks = 40;
constexpr int kAttempts = 3;

constexpr const char* kLinkRefused =
    "a symbolic link of another user in a shared folder; not followed";
constexpr const char* kFileRefused = "a file of another user in a shared folder; not written";
constexpr const char* kOtherNames =
    "a file with other names (hard links) in a shared folder; not written";
constexpr const char* kNotRegular = "not a regular file";

// An open descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A folder both sticky and writable by everyone, as /tmp.
bool Shared(const struct stat& folder) {
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// Whether an entry of folder may be used: in a shared folder only one of the
// user at hand (the effective user; the file-system user is the same for a
// program like this one) or of the folder's owner is; elsewhere every one.
bool TrustedOwner(const struct stat& entry, const struct stat& folder) {
    return !Shared(folder) || entry.st_uid == geteuid() || entry.st_uid == folder.st_uid;
}

// Puts the components of path in front of todo, in order; empty ones and
// "." go (".." stays: the folder opened through it is the real parent, as
// the kernel takes it).
void PutInFront(std::deque<std::string>& todo, const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    todo.insert(todo.begin(), parts.begin(), parts.end());
}

// The walk: the folder reached so far, by its descriptor and what fstat
// said of it.
struct Folder {
    Descriptor fd;
    struct stat st {};
};

// Opens "/" (absolute) or the current folder as the walk's start; "" or
// the reason.
std::string StartAt(bool absolute, Folder& folder, Steps& steps) {
    steps.Before("open");
    folder.fd.Reset(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd.Get() < 0) return Reason(errno);
    steps.Before("fstat");
    if (fstat(folder.fd.Get(), &folder.st) != 0) return Reason(errno);
    return {};
}

// The log opened for appending, or -1 and why not.
struct OpenedLog {
    Descriptor fd;
    std::string reason;
};

OpenedLog OpenLog(const std::string& path, Steps& steps) {
    OpenedLog log;
    std::deque<std::string> todo;
    PutInFront(todo, path);
    Folder folder;
    if ((log.reason = StartAt(path.front() == '/', folder, steps)).empty() && todo.empty()) {
        log.reason = kNotRegular;  // "/" or ".": a folder
    }
    int links = 0;
    int attempts = 0;
    while (log.reason.empty()) {
        const std::string name = todo.front();
        todo.pop_front();
        const bool last = todo.empty();
        steps.Before("openat");
        Descriptor entry(openat(folder.fd.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (entry.Get() < 0) {
            if (errno != ENOENT || !last) return {{}, Reason(errno)};
            // A new log: created here, never through a link.
            steps.Before("openat");
            const int created = openat(
                folder.fd.Get(), name.c_str(),
                O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
            if (created >= 0) return {Descriptor(created), {}};
            if (errno != EEXIST || ++attempts == kAttempts) return {{}, Reason(errno)};
            todo.push_front(name);  // made by someone else since: judge it
            continue;
        }
        struct stat st {};
        steps.Before("fstat");
        if (fstat(entry.Get(), &st) != 0) return {{}, Reason(errno)};

        if (S_ISLNK(st.st_mode)) {
            if (!TrustedOwner(st, folder.st)) return {{}, kLinkRefused};
            if (++links > kMaxLinks) return {{}, Reason(ELOOP)};
            char target[PATH_MAX + 1];
            steps.Before("readlinkat");
            const ssize_t n = readlinkat(entry.Get(), "", target, sizeof target);
            if (n < 0) return {{}, Reason(errno)};
            if (n == 0 || static_cast<std::size_t>(n) == sizeof target) {
                return {{}, Reason(n == 0 ? ENOENT : ENAMETOOLONG)};
            }
            const std::string text(target, static_cast<std::size_t>(n));
            PutInFront(todo, text);
            if (text.front() == '/') {
                if (std::string why = StartAt(true, folder, steps); !why.empty()) return {{}, why};
            }
            if (todo.empty()) return {{}, kNotRegular};  // a link to "/"
            continue;
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) return {{}, Reason(ENOTDIR)};
            folder.fd = std::move(entry);
            folder.st = st;
            continue;
        }

        // The log itself, judged on what was opened.
        if (!S_ISREG(st.st_mode)) return {{}, kNotRegular};
        if (!TrustedOwner(st, folder.st)) return {{}, kFileRefused};
        if (Shared(folder.st) && st.st_nlink > 1) return {{}, kOtherNames};
        steps.Before("openat");
        Descriptor fd(openat(folder.fd.Get(), name.c_str(),
                             O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (fd.Get() >= 0) {
            steps.Before("fstat");
            if (fstat(fd.Get(), &opened) != 0) return {{}, Reason(errno)};
        }
        // What was opened for writing must be what was checked: a name
        // swapped in between is judged again from the start of the name.
        if (fd.Get() < 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            if (fd.Get() < 0 && errno != ELOOP && errno != ENOENT && errno != ENXIO) {
                return {{}, Reason(errno)};
            }
            if (++attempts == kAttempts) return {{}, "the log keeps changing"};
            todo.push_front(name);
            continue;
        }
        // A second name made since the check counts as well.
        if (Shared(folder.st) && opened.st_nlink > 1) return {{}, kOtherNames};
        steps.Before("fcntl");
        const int flags = fcntl(fd.Get(), F_GETFL);
        if (flags >= 0) {
            steps.Before("fcntl");
            fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
        }
        return {std::move(fd), {}};
    }
    return log;
}

// A write that stopped part way (a full disk, a file size limit) leaves the
// start of a line without its line end, and the next call's line would be
// glued onto it. The `written` bytes just appended are cut off again, when
// they are still the end of the file (no other call has appended since), so
// the log holds whole lines only.
void TakeBackPartLine(int fd, std::size_t written, Steps& steps) {
    steps.Before("lseek");
    const off_t end = lseek(fd, 0, SEEK_CUR);  // just after this call's bytes
    struct stat now {};
    steps.Before("fstat");
    if (end < static_cast<off_t>(written) || fstat(fd, &now) != 0 || now.st_size != end) return;
    do {
        steps.Before("ftruncate");
    } while (ftruncate(fd, end - static_cast<off_t>(written)) != 0 && errno == EINTR);
}

}  // namespace

std::string AppendToLog(const std::string& path, const std::string& line, const LogSeam& seam) {
    Steps steps(seam);
    if (path.empty()) return Reason(ENOENT);
    OpenedLog log = OpenLog(path, steps);
    if (log.fd.Get() < 0) return log.reason;
    const int fd = log.fd.Release();
    // One write to a file opened for appending, so that the lines of calls
    // made at the same time do not mix; the loop only finishes a short one.
    std::size_t done = 0;
    int error = 0;
    while (done < line.size()) {
        steps.Before("write");
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error != 0 && done > 0) TakeBackPartLine(fd, done, steps);
    steps.Before("close");
    if (close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : Reason(error);
}

#endif

}  // namespace instaide
