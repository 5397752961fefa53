/*
 * Turns the program's UTF-8 paths into UTF-16 for the wide Windows calls and back again. Long
 * paths get the "\\?\" prefix, and the wide command line is read back as UTF-8 arguments. Convert
 * rejects input that is not valid UTF-8 instead of substituting characters.
 */
#include "WidePath.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

namespace {

// Where the classic calls stop taking a folder's path (MAX_PATH less room
// for an 8.3 file name).
constexpr std::size_t kClassicLimit = 248;

std::wstring Convert(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    // The first call only measures the result. MB_ERR_INVALID_CHARS makes invalid UTF-8 fail here,
    // so the function returns empty rather than some other name.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
    return wide;
}

}  // namespace

std::wstring FullWidePath(const std::wstring& path) {
    // With no buffer, the call returns the size needed including the terminating null. The second
    // call returns the length without it.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return {};
    }
    std::wstring full(needed, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // A result that no longer fits means the answer changed between the two calls, so it is
    // treated as failure.
    if (n == 0 || n >= needed) {
        return {};
    }
    full.resize(n);
    return full;
}

std::wstring WidePath(const std::string& utf8) {
    std::wstring wide = Convert(utf8);
    // Short paths, and those that already carry the prefix, pass unchanged.
    if (wide.size() < kClassicLimit || wide.rfind(L"\\\\?\\", 0) == 0) {
        return wide;
    }
    const std::wstring full = FullWidePath(wide);
    if (full.empty()) {
        return wide;
    }
    // A UNC path keeps its server part under "\\?\UNC\": "\\srv\share\x" becomes
    // "\\?\UNC\srv\share\x".
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\') {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

std::string Utf8Path(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return arguments;
    }
    // Index 0 is the program's own name and is skipped.
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8Path(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}
