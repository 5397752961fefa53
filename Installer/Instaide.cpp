// The stand-in INSTAIDE library: records each call and returns a result chosen
// by the environment, so that tests and scripts can drive the install
// front-end without the handheld's desktop software. See Instaide.h.
#include "Instaide.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* kLogVariable = "INSTAIDE_LOG";
constexpr const char* kResultVariable = "INSTAIDE_RESULT";

// What the stand-in returns when it could not do what it was asked.
constexpr int kStandInFailed = -1;

constexpr std::int64_t kLowestResult = INT32_MIN;
constexpr std::int64_t kHighestResult = UINT32_MAX;

void Report(const char* what, const char* reason) {
    std::fprintf(stderr, "INSTAIDE: %s: %s\n", what, reason);
}

// Returns the value of the environment variable name, or null when it is unset
// or empty (an empty value is taken as unset, so `INSTAIDE_LOG= cmd` turns the
// log off). The string belongs to the environment.
const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

// Reads text as a 32-bit result: decimal with an optional sign, or 0x and
// hexadecimal digits, from -2147483648 to 4294967295; values past 2147483647
// wrap to the negative number with the same 32 bits. Returns false, leaving
// result alone, for anything else, including blanks around the number.
bool ParseResult(std::string_view text, int& result) {
    const char* begin = text.data();
    const char* const end = begin + text.size();
    std::int64_t value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t bits = 0;
        const auto [stop, error] = std::from_chars(begin + 2, end, bits, 16);
        if (error != std::errc{} || stop != end ||
            bits > static_cast<std::uint64_t>(kHighestResult)) {
            return false;
        }
        value = static_cast<std::int64_t>(bits);
    } else {
        // from_chars takes a minus sign but not a plus sign; "+-1" stays invalid.
        if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
            ++begin;
        }
        const auto [stop, error] = std::from_chars(begin, end, value, 10);
        if (error != std::errc{} || stop != end || value < kLowestResult ||
            value > kHighestResult) {
            return false;
        }
    }
    result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

// The line one call records: "first<TAB>second<LF>". Empty after reporting
// when memory ran out.
std::string CallLine(const char* path, const char* first, const char* second) {
    std::string line;
    try {
        line.append(first).append(1, '\t').append(second).append(1, '\n');
    } catch (const std::bad_alloc&) {
        Report(path, "out of memory");
        line.clear();
    }
    return line;
}

#ifdef _WIN32

// Appends the call's line to the file at path, creating it when missing.
// Returns false after reporting on stderr when the line could not be written
// in full.
bool AppendCallLine(const char* path, const char* first, const char* second) {
    const std::string line = CallLine(path, first, second);
    if (line.empty()) return false;
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr) {
        Report(path, std::strerror(errno));
        return false;
    }
    // Unbuffered, so the line leaves in one write to a file opened for
    // appending, and the lines of calls made at the same time do not mix.
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::fseek(file, 0, SEEK_END);
    const long start = std::ftell(file);
    bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    int error = ok ? 0 : errno;
    // A line written in part (a full disk) is cut off again, so that the next
    // call's line is not glued onto it.
    if (!ok && start >= 0) _chsize_s(_fileno(file), start);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        Report(path, error != 0 ? std::strerror(error) : "cannot write");
    }
    return ok;
}

#else  // POSIX

// Whether the owner of an entry in `folder` counts as trusted there: the
// rule of the kernel's protected_symlinks and protected_regular (level 1).
// In a folder that is both sticky and writable by everyone (/tmp), an entry
// is trusted only when it belongs to the user at hand (the effective user;
// the file-system user is the same for a program like this one) or to the
// folder's owner. In any other folder every entry is.
bool TrustedOwner(const struct stat& entry, const struct stat& folder) {
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || entry.st_uid == geteuid() || entry.st_uid == folder.st_uid;
}

// The folder an entry named by path sits in, as a path.
std::string FolderOf(const char* path) {
    const std::string text = path;
    const auto slash = text.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : text.substr(0, slash);
}

// An opened log: the descriptor, or -1 and why it was not opened.
struct OpenedLog {
    int fd = -1;
    std::string reason;
};

// Opens the log for appending, the way a program that may run with more
// rights than other users of the folder must.
// - A new log is created 0600: its lines hold the arguments of install
//   steps, which are nobody else's business.
// - In a sticky folder that everyone may write (/tmp), a symbolic link, or
//   an existing file, that belongs to someone else (neither this user nor
//   the folder's owner) is refused: such a link could lead a privileged
//   install to write into any file, and such a file hands the arguments to
//   whoever planted it. The kernel applies the same rule when its
//   protected_symlinks and protected_regular settings are on; not every
//   system turns them on, so it is applied here as well.
// - Only a regular file is written. A FIFO, a device or a folder is refused
//   with a message, and the open never waits for a FIFO's reader.
OpenedLog OpenLog(const char* path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int created =
            open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (created >= 0) return {created, {}};
        if (errno != EEXIST) break;

        struct stat entry {};
        struct stat folder {};
        if (lstat(path, &entry) != 0) {
            if (errno == ENOENT) continue;  // removed since: try to create it again
            break;
        }
        if (stat(FolderOf(path).c_str(), &folder) != 0) break;
        const bool link = S_ISLNK(entry.st_mode);
        if (!TrustedOwner(entry, folder)) {
            return {-1, link ? "a symbolic link of another user in a shared folder; not followed"
                             : "a file of another user in a shared folder; not written"};
        }
        struct stat target = entry;
        if (link && stat(path, &target) != 0) break;
        if (!S_ISREG(target.st_mode)) {
            return {-1, "not a regular file"};
        }
        const int fd =
            open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
        if (fd < 0) {
            if (errno == ELOOP || errno == ENOENT) continue;  // changed since: again
            break;
        }
        // What was opened must be what was checked.
        struct stat opened {};
        if (fstat(fd, &opened) != 0 || opened.st_dev != target.st_dev ||
            opened.st_ino != target.st_ino) {
            close(fd);
            continue;
        }
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return {fd, {}};
    }
    return {-1, errno != 0 ? std::strerror(errno) : "the log keeps changing"};
}

// A write that stopped part way (a full disk, a file size limit) leaves the
// start of a line without its line end, and the next call's line would be
// glued onto it. The `written` bytes just appended are cut off again, when
// they are still the end of the file (no other call has appended since), so
// the log holds whole lines only.
void TakeBackPartLine(int fd, std::size_t written) {
    const off_t end = lseek(fd, 0, SEEK_CUR);  // just after this call's bytes
    struct stat now {};
    if (end < static_cast<off_t>(written) || fstat(fd, &now) != 0 || now.st_size != end) return;
    while (ftruncate(fd, end - static_cast<off_t>(written)) != 0 && errno == EINTR) {
    }
}

// Appends the call's line to the log at path (see OpenLog). Returns false
// after reporting on stderr when the line could not be written in full.
bool AppendCallLine(const char* path, const char* first, const char* second) {
    const std::string line = CallLine(path, first, second);
    if (line.empty()) return false;
    const OpenedLog log = OpenLog(path);
    if (log.fd < 0) {
        Report(path, log.reason.c_str());
        return false;
    }
    const int fd = log.fd;
    // One write to a file opened for appending, so that the lines of calls
    // made at the same time do not mix; the loop only finishes a short one.
    std::size_t done = 0;
    int error = 0;
    while (done < line.size()) {
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error != 0 && done > 0) TakeBackPartLine(fd, done);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        Report(path, std::strerror(error));
        return false;
    }
    return true;
}

#endif

}  // namespace

extern "C" int InstaideEntry103(const char* first, const char* second) {
    if (first == nullptr || second == nullptr) {
        Report("InstaideEntry103", "called with a null argument");
        return kStandInFailed;
    }
    bool ok = true;
    if (const char* log = Setting(kLogVariable)) {
        ok = AppendCallLine(log, first, second);
    }
    int result = 0;
    if (const char* text = Setting(kResultVariable)) {
        if (!ParseResult(text, result)) {
            std::fprintf(stderr, "INSTAIDE: %s: not a 32-bit integer: \"%s\"\n", kResultVariable,
                         text);
            ok = false;
        }
    }
    return ok ? result : kStandInFailed;
}
