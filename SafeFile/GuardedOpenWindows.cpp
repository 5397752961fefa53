#include "GuardedOpen.h"

#include "WidePath.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

std::FILE* OpenStream(const std::string& path, const char* mode) {
    const std::wstring wide = WidePath(path);
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    if (wide.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return _wfopen(wide.c_str(), wideMode.c_str());
}

FileStatus OpenGuarded(const std::string& path, OpenFor purpose, std::FILE*& file) {
    errno = 0;
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        file = nullptr;
        return FileStatus::Fail(path + ": " + OpenVerb(purpose) + ": not a usable file name");
    }
    file = _wfopen(wide.c_str(), purpose == OpenFor::Reading ? L"rb" : L"wb");
    if (file == nullptr) {
        return FileStatus::Fail(FileFailure(path, OpenVerb(purpose), errno));
    }
    return FileStatus::Ok();
}
