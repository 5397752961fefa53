#include "PathNames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "GuardedOpen.h"

bool SystemHasDriveLetters() {
    return false;
}

bool IsFolderSeparator(char c) {
    return c == '/';
}

char NativeFolderSeparator() {
    return '/';
}

std::size_t PathRootLength(const std::string& path) {
    return !path.empty() && path[0] == '/' ? 1 : 0;
}

bool SamePathName(const std::string& a, const std::string& b) {
    return a == b;
}

namespace {

// The home folder of user uid in the local password file, or "" when it has
// no entry there. Read as text, "name:password:uid:gid:gecos:home:shell" a
// line, rather than through getpwuid: the console tools are linked
// statically, where getpwuid would need at run time the very glibc they were
// linked with (its NSS modules), and a password file is what the system's
// own lookup reads for a local user.
std::string PasswordFileHome(uid_t uid) {
    std::FILE* file = nullptr;
    if (!OpenGuarded("/etc/passwd", OpenFor::Reading, file)) return {};
    std::string home;
    std::string line;
    for (int c = 0; home.empty() && c != EOF;) {
        c = std::getc(file);
        if (c != '\n' && c != EOF) {
            line.push_back(static_cast<char>(c));
            continue;
        }
        std::vector<std::string> fields(1);
        for (const char ch : line) {
            if (ch == ':') {
                fields.emplace_back();
            } else {
                fields.back().push_back(ch);
            }
        }
        line.clear();
        if (fields.size() != 7 || fields[2].empty() ||
            fields[2].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        errno = 0;
        const unsigned long long id = std::strtoull(fields[2].c_str(), nullptr, 10);
        if (errno == 0 && id == uid) home = fields[5];
    }
    std::fclose(file);
    return home;
}

}  // namespace

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    // As under some service managers, which start a program without HOME.
    if (std::string home = PasswordFileHome(getuid()); !home.empty()) return home;
    return ".";
}
