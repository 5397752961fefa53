// WindowsExeResources: what Explorer reads from a program file: its version
// record and its icons. Windows only; a file of its own because <windows.h>
// and the framework's types cannot share one.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

struct ExeVersionRecord {
    bool found = false;
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t flags = 0, os = 0, fileType = 0;
    std::string block;                           // the string block's name, "040904B0"
    std::map<std::string, std::string> strings;  // name -> value, from that block
};

// The version record of the program file at path.
ExeVersionRecord ReadExeVersion(const std::filesystem::path& path);
// Whether the program file at path holds icon group number id.
bool ExeHasIconGroup(const std::filesystem::path& path, unsigned id);
