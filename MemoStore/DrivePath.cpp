#include "DrivePath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "PathNames.h"

namespace {

// SetDriveCFolderForTests's folder; empty when no test has set one.
std::string& DriveCOverride() {
    static std::string folder;
    return folder;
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

namespace {

// Drive C: is the system's own: a path is used as written, unless a test has
// put drive C: in a folder of its own, where the mapped path keeps the
// system's backslashes.
std::string MapOnRealDrives(const std::string& windowsPath) {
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
}

}  // namespace

std::string MapWindowsPath(const std::string& windowsPath) {
    if (SystemHasDriveLetters()) {
        return MapOnRealDrives(windowsPath);
    }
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
}

std::string MissingDriveCFolderAdvice(const std::string& path) {
    if (SystemHasDriveLetters()) return {};  // drive C: is the system's own
    const std::string drive = DriveCFolder();
    if (path.rfind(drive + "/", 0) != 0) return {};
    const std::filesystem::path folder = FileSystemPath(path).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return {};
    const char* set = std::getenv("QUILLET_DRIVE_C");
    const std::string how = set != nullptr && *set != '\0'
                                ? "drive C: is the folder QUILLET_DRIVE_C names"
                                : "drive C: is this folder while QUILLET_DRIVE_C is unset";
    return Utf8Of(folder) + ": no such folder (" + how + ", " + drive +
           "); create it with mkdir -p, or set QUILLET_DRIVE_C to the folder that stands for drive "
           "C:";
}
