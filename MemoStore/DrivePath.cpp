#include "DrivePath.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// SetDriveCFolderForTests's folder; empty when no test has set one.
std::string& DriveCOverride() {
    static std::string folder;
    return folder;
}

// The user's home folder: $HOME, or the password database's entry when HOME
// is unset (as under some service managers).
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
#ifndef _WIN32
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
#endif
    return ".";
}

// Drops trailing slashes so joining with "/rest" never doubles them; the
// root folder "/" stays as it is.
std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

bool StartsWithDriveC(const std::string& path) {
    return path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':';
}

}  // namespace

void SetDriveCFolderForTests(const std::string& folder) {
    DriveCOverride() = folder;
}

std::string DriveCFolder() {
    if (!DriveCOverride().empty()) {
        return WithoutTrailingSlashes(DriveCOverride());
    }
    if (const char* drive = std::getenv("QUILLET_DRIVE_C"); drive != nullptr && *drive != '\0') {
        return WithoutTrailingSlashes(drive);
    }
    return WithoutTrailingSlashes(HomeFolder()) + "/.local/share/Quillet/drive_c";
}

std::string MapWindowsPath(const std::string& windowsPath) {
#ifdef _WIN32
    if (DriveCOverride().empty() || !StartsWithDriveC(windowsPath)) {
        return windowsPath;
    }
    std::string mapped = WithoutTrailingSlashes(DriveCOverride());
    for (char& c : mapped) {
        if (c == '/') {
            c = '\\';
        }
    }
    const std::string rest = windowsPath.substr(2);
    if (!rest.empty() && rest.front() != '\\' && rest.front() != '/') {
        mapped += '\\';
    }
    return mapped + rest;
#else
    if (!StartsWithDriveC(windowsPath)) {
        return windowsPath;
    }
    std::string rest = windowsPath.substr(2);
    for (char& c : rest) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string mapped = DriveCFolder();
    // "C:" alone, or drive-relative "C:name", still lands inside the folder.
    if (rest.empty()) {
        return mapped;
    }
    if (rest.front() != '/' && mapped.back() != '/') {
        mapped += '/';
    } else if (rest.front() == '/' && mapped == "/") {
        mapped.clear();
    }
    return mapped + rest;
#endif
}
