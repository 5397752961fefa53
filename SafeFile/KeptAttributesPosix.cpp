#include "KeptAttributes.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/types.h>
#include <sys/xattr.h>

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// A descriptor opened for its path only (O_PATH) takes no *xattr call; the
// same file is reached through its entry in /proc, which names the open
// file itself, never a path looked up again.
std::string ThroughProc(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool PathOnly(int error) {
    return error == EBADF;
}

ssize_t List(int fd, char* names, std::size_t size) {
    ssize_t n = flistxattr(fd, names, size);
    if (n < 0 && PathOnly(errno)) {
        n = listxattr(ThroughProc(fd).c_str(), names, size);
    }
    return n;
}

ssize_t Get(int fd, const char* name, void* value, std::size_t size) {
    ssize_t n = fgetxattr(fd, name, value, size);
    if (n < 0 && PathOnly(errno)) {
        n = getxattr(ThroughProc(fd).c_str(), name, value, size);
    }
    return n;
}

int Set(int fd, const char* name, const std::string& value) {
    int done = fsetxattr(fd, name, value.data(), value.size(), 0);
    if (done != 0 && PathOnly(errno)) {
        done = setxattr(ThroughProc(fd).c_str(), name, value.data(), value.size(), 0);
    }
    return done;
}

bool Unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Reads a list or a value whose size may grow between the two calls.
// read(buffer, size) returns the length or -1 (errno set); size 0 asks for
// the length. Fills out; -1 on failure.
template <typename Read>
int ReadWhole(std::string& out, Read read) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t needed = read(nullptr, 0);
        if (needed < 0) {
            return -1;
        }
        out.assign(static_cast<std::size_t>(needed), '\0');
        if (needed == 0) {
            return 0;
        }
        const ssize_t got = read(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) {
            return -1;
        }
    }
    errno = ERANGE;
    return -1;
}

bool StartsWith(const std::string& name, const char* prefix) {
    return name.compare(0, std::strlen(prefix), prefix) == 0;
}

constexpr char kAccessAcl[] = "system.posix_acl_access";

// Whether the attribute belongs to the file as its owner and the system see
// it, and so goes with its content to the new copy. The integrity
// measurements (security.ima, security.evm) are the kernel's own, made over
// the old bytes: on the new ones they would be false, and the kernel makes
// them again.
bool Kept(const std::string& name) {
    if (name == "security.ima" || name == "security.evm") {
        return false;
    }
    return StartsWith(name, "user.") || StartsWith(name, "security.") ||
           StartsWith(name, "trusted.") || name == kAccessAcl || name == "system.nfs4_acl";
}

// The layout the kernel takes and gives for system.posix_acl_access.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;  // tag (2), permissions (2), id (4)
constexpr std::uint16_t kOwningGroupTag = 0x04;
constexpr std::uint16_t kOthersTag = 0x20;

std::uint32_t Little(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    }
    return value;
}

}  // namespace

bool LimitOwningGroupEntry(std::string& acl) {
    if (acl.size() < kAclHeader || (acl.size() - kAclHeader) % kAclEntry != 0 ||
        Little(acl, 0, 4) != kAclVersion) {
        return false;
    }
    std::size_t group = 0;
    std::size_t others = 0;
    for (std::size_t at = kAclHeader; at < acl.size(); at += kAclEntry) {
        const std::uint32_t tag = Little(acl, at, 2);
        if (tag == kOwningGroupTag) {
            group = at;
        } else if (tag == kOthersTag) {
            others = at;
        }
    }
    if (group == 0 || others == 0) {
        return false;
    }
    const std::uint32_t allowed = Little(acl, group + 2, 2) & Little(acl, others + 2, 2);
    acl[group + 2] = static_cast<char>(allowed & 0xFF);
    acl[group + 3] = static_cast<char>((allowed >> 8) & 0xFF);
    return true;
}

std::error_code CopyKeptAttributes(int from, int to, bool groupKept) {
    std::string list;
    if (ReadWhole(list, [&](char* buffer, std::size_t size) { return List(from, buffer, size); }) !=
        0) {
        // A file system without extended attributes: the old file has none.
        return Unsupported(errno) ? std::error_code{} : LastError();
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        const std::size_t stop = end == std::string::npos ? list.size() : end;
        names.emplace_back(list, at, stop - at);
        at = stop + 1;
    }
    for (const std::string& name : names) {
        if (name.empty() || !Kept(name)) {
            continue;
        }
        std::string value;
        if (ReadWhole(value, [&](char* buffer, std::size_t size) {
                return Get(from, name.c_str(), buffer, size);
            }) != 0) {
            if (errno == ENODATA) {
                continue;  // removed since the listing
            }
            return LastError();
        }
        if (name == kAccessAcl && !groupKept && !LimitOwningGroupEntry(value)) {
            return std::make_error_code(std::errc::invalid_argument);
        }
        std::string already;
        if (ReadWhole(already,
                      [&](char* buffer, std::size_t size) {
                          return Get(to, name.c_str(), buffer, size);
                      }) == 0 &&
            already == value) {
            continue;
        }
        if (Set(to, name.c_str(), value) != 0) {
            return LastError();
        }
    }
    return {};
}
