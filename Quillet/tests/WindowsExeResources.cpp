/*
 * Reads what Explorer shows of a program file through the Windows version and resource calls.
 * ReadExeVersion leaves found false when the size, the data or the fixed part cannot be read;
 * otherwise it splits the fixed versions into four parts each and asks for eight named strings in
 * block 040904B0. ExeHasIconGroup opens the file as data and looks for one icon group.
 */
#include "WindowsExeResources.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace {
// An ASCII name, widened.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}
// Keeps only the low byte of each UTF-16 unit, which holds for ASCII text.
std::string Narrow(const wchar_t* s) {
    std::string out;
    for (; *s != L'\0'; ++s)
        out += static_cast<char>(*s);
    return out;
}
}  // namespace

ExeVersionRecord ReadExeVersion(const std::filesystem::path& path) {
    ExeVersionRecord record;
    const std::wstring file = path.wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return record;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return record;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        fixed == nullptr) {
        return record;
    }
    record.found = true;
    // The high word comes first: MS 0x00010002 and LS 0x00030004 give {1, 2, 3, 4}.
    record.fileVersion = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                          HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
    record.productVersion = {HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                             HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)};
    record.flags = fixed->dwFileFlags;
    record.os = fixed->dwFileOS;
    record.fileType = fixed->dwFileType;
    record.block = "040904B0";
    for (const char* name :
         {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalTrademarks",
          "OriginalFilename", "ProductName", "ProductVersion"}) {
        const std::wstring query = L"\\StringFileInfo\\040904B0\\" + Wide(name);
        wchar_t* value = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) &&
            value != nullptr) {
            // A name missing from the block adds no entry, so a size comparison shows it; a
            // zero-length value becomes empty.
            record.strings[name] = chars == 0 ? std::string() : Narrow(value);
        }
    }
    return record;
}

bool ExeHasIconGroup(const std::filesystem::path& path, unsigned id) {
    // Loaded as a data file, so none of its code runs and only its resources can be looked up.
    HMODULE module = LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return false;
    const bool found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14)) !=
                       nullptr;  // RT_GROUP_ICON
    FreeLibrary(module);
    return found;
}
