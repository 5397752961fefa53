/*
 * Splits and classifies path names purely as text, with Windows rules chosen by
 * kThisSystemIsWindows; nothing here touches the file system. FolderOf and IsAbsolutePath feed
 * LinkDestination, which resolves a relative link target against the link's folder.
 */
#include "PathNames.h"

#include "ThisSystem.h"

#include <cctype>

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kThisSystemIsWindows ? "/\\" : "/");
    // "C:\\name": the folder is the drive's root, not "C:" (which is the
    // drive's current folder).
    if (kThisSystemIsWindows && slash == 2 && path[1] == ':') {
        // For "C:\name" the last separator is at 2, so the result is "C:\".
        return path.substr(0, 3);
    }
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        // A root-level path such as "/a" yields "/" rather than an empty folder.
        return path.substr(0, 1);
    }
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kThisSystemIsWindows ? "/\\" : "/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsAbsolutePath(const std::string& path) {
    if (kThisSystemIsWindows) {
        return path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
    }
    return !path.empty() && path[0] == '/';
}

std::string LinkDestination(const std::string& linkPath, const std::string& target) {
    if (IsAbsolutePath(target)) {
        return target;
    }
    const std::string folder = FolderOf(linkPath);
    // Avoids a doubled separator when the folder is the root: link "/l" with target "t" gives
    // "/t", not "//t".
    return folder.back() == '/' ? folder + target : folder + "/" + target;
}

bool IsDeviceName(const std::string& name) {
    if (!kThisSystemIsWindows) {
        return false;
    }
    // The part before the first dot, without trailing spaces, is what
    // Windows compares ("nul .txt" is NUL too).
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    for (char& c : base) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") {
        return true;
    }
    // COM0 and LPT0 fall outside the 1-9 check, so they are not taken for devices.
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}
