/*
 * Reads and writes HKEY_CURRENT_USER through the Win32 registry calls, with handles opened and
 * closed inside each function.
 */
#include "WindowsRegistry.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace WindowsRegistry {

bool KeyExists(const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

std::optional<std::wstring> StringValue(const std::wstring& key, const std::wstring& name) {
    DWORD bytes = 0;
    // The first call passes no buffer and only gets the size in bytes; RRF_RT_REG_SZ makes values
    // that are not strings fail here.
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                     value.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The second call may report fewer bytes than the first; the count includes the terminating
    // null, which the loop below removes.
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

bool SetStringValue(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    // RegCreateKeyExW makes every missing key on the way.
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG set = RegSetValueExW(handle, name.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return set == ERROR_SUCCESS;
}

void DeleteTree(const std::wstring& key) {
    // The result is ignored, so a key that is already missing is not an error.
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace WindowsRegistry
