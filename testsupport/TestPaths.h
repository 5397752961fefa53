// TestPaths: folders with every kind of name a user's files live under, for
// the tests that prove a tool keeps each letter of a path. Test support only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The std::filesystem form of a UTF-8 path (a plain std::string would be
// read in the ANSI code page on Windows), and back.
std::filesystem::path FromUtf8(const std::string& utf8);
std::string ToUtf8(const std::filesystem::path& path);

// Folder names: ASCII with spaces, letters of code page 1252 ("José
// Müller"), and letters outside it ("Łódź Ő Δ 张"), in UTF-8.
const std::vector<std::string>& FolderNames();

// Makes, under base, one folder for each of FolderNames(), and one more
// whose full path is longer than 260 characters (where Windows' classic
// calls stop) with such letters in it; returns them in that order. A test
// failure when one cannot be made.
std::vector<std::filesystem::path> MakeFoldersWithAnyName(const std::filesystem::path& base);

// The form of path a test opens itself: on Windows a path of 248
// characters or more gets the "\\?\" prefix (which the tools under test add
// themselves); elsewhere the path as it is.
std::filesystem::path Reachable(const std::filesystem::path& path);

}  // namespace test_support
