#include "PathNames.h"

#include "WidePath.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The variable's value in UTF-8 (read wide: a profile folder such as
// C:\Users\Łukasz has letters the ANSI code page lacks); empty when unset.
std::string Variable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(name, value.data(), size);
    if (got == 0 || got >= size) {
        return {};
    }
    value.resize(got);
    return Utf8Path(value);
}

}  // namespace

bool SystemHasDriveLetters() {
    return true;
}

bool IsFolderSeparator(char c) {
    return c == '\\' || c == '/';
}

char NativeFolderSeparator() {
    return '\\';
}

std::size_t PathRootLength(const std::string& path) {
    if (path.size() >= 2 && IsFolderSeparator(path[0]) && IsFolderSeparator(path[1])) {
        std::size_t separators = 0;
        for (std::size_t i = 2; i < path.size(); ++i) {
            if (IsFolderSeparator(path[i]) && ++separators == 2) {
                return i + 1;
            }
        }
        return path.size();
    }
    if (path.size() >= 2 && path[1] == ':') {
        return path.size() >= 3 && IsFolderSeparator(path[2]) ? 3 : 2;
    }
    return !path.empty() && IsFolderSeparator(path[0]) ? 1 : 0;
}

bool SamePathName(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    // The file system's own comparison: ordinal, ignoring case, so that
    // "C:\Łódź\A.qlt" and "c:\łÓDŹ\a.QLT" are one file.
    const std::wstring wideA = WidePath(a);
    const std::wstring wideB = WidePath(b);
    if (wideA.empty() || wideB.empty()) {
        return false;
    }
    return CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

std::string HomeFolder() {
    if (std::string home = Variable(L"HOME"); !home.empty()) {
        return home;
    }
    if (std::string profile = Variable(L"USERPROFILE"); !profile.empty()) {
        return profile;
    }
    return ".";
}
