/*
 * Builds test folders whose names mix spaces and non-ASCII letters, plus one nested path grown
 * past 300 UTF-8 bytes. UTF-8 strings and std::filesystem paths convert through std::u8string.
 * MakeFoldersWithAnyName takes names from FolderNames and creates each folder one level at a time
 * through Reachable, so long paths get the Windows prefix.
 */
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace test_support {

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& utf8) {
    // Going through std::u8string makes the bytes read as UTF-8 on every platform.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ToUtf8(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

const std::vector<std::string>& FolderNames() {
    static const std::vector<std::string> names = {
        "with spaces",
        "Jos\xC3\xA9 M\xC3\xBCller",
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA \xC5\x90 \xCE\x94 \xE5\xBC\xA0",
    };
    return names;
}

fs::path Reachable(const fs::path& path) {
#ifdef _WIN32
    const std::wstring full = fs::absolute(path).make_preferred().wstring();
    // Only paths of 248 characters or more that lack the prefix get it, so an already prefixed
    // path is not prefixed twice.
    if (full.size() >= 248 && full.rfind(L"\\\\?\\", 0) != 0) {
        return fs::path(L"\\\\?\\" + full);
    }
#endif
    return path;
}

std::vector<fs::path> MakeFoldersWithAnyName(const fs::path& base) {
    std::vector<fs::path> folders;
    for (const std::string& name : FolderNames()) {
        folders.push_back(base / FromUtf8(name));
    }
    fs::path deep = base / FromUtf8(FolderNames().back() + " deep");
    // Adds levels until the absolute path exceeds 300 bytes in UTF-8.
    for (int level = 0; ToUtf8(fs::absolute(deep)).size() <= 300; ++level) {
        deep /= FromUtf8(
            "long folder \xC5\x81\xC3\xB3"
            "d\xC5\xBA " +
            std::to_string(level) + " abcdefghijklmnopqrstuvwxyz");
    }
    folders.push_back(deep);
    for (const fs::path& folder : folders) {
        // One level at a time, through the prefixed form where it is long.
        fs::path made;
        for (const fs::path& part : fs::absolute(folder)) {
            made /= part;
            // A failure at any level is reported by the is_directory check below, not here.
            std::error_code ignored;
            fs::create_directory(Reachable(made), ignored);
        }
        std::error_code error;
        if (!fs::is_directory(Reachable(folder), error)) {
            ADD_FAILURE() << "cannot make the folder " << ToUtf8(folder);
        }
    }
    return folders;
}

}  // namespace test_support
