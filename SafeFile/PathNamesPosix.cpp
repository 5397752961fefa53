#include "PathNames.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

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

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    // As under some service managers, which start a program without HOME.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}
