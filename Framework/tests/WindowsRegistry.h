// WindowsRegistry: reads and writes HKEY_CURRENT_USER through the registry
// API itself, for tests that check what the framework (through QSettings)
// left there. Windows only. Its own file because <windows.h> and the
// framework's types (AfxTypes.h) cannot share one.
#pragma once

#include <optional>
#include <string>

namespace WindowsRegistry {
// Whether HKEY_CURRENT_USER\<key> exists.
bool KeyExists(const std::wstring& key);
// The string value `name` of HKEY_CURRENT_USER\<key>; nothing when either
// is missing or the value is not a string.
std::optional<std::wstring> StringValue(const std::wstring& key, const std::wstring& name);
// Sets a string value, creating the key; false when that failed.
bool SetStringValue(const std::wstring& key, const std::wstring& name, const std::wstring& value);
// Deletes HKEY_CURRENT_USER\<key> with everything under it; a missing key is fine.
void DeleteTree(const std::wstring& key);
}  // namespace WindowsRegistry
