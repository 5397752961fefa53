// The file layer's rules for path names on this system, and on Windows the
// UTF-16 form every name reaches the system in: each letter kept, a long
// path given the prefix that lifts the 260-character limit, and a name that
// is not UTF-8 refused rather than changed into another.
#include <gtest/gtest.h>

#include "PathNames.h"
#include "ThisSystem.h"

#include <string>

#ifdef _WIN32
#include "WidePath.h"
#else
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>
#endif

namespace {

const std::string kBeyond =
    "\xC5\x81\xC3\xB3"
    "d\xC5\xBA \xC5\x90 \xCE\x94 \xE5\xBC\xA0";  // Łódź Ő Δ 张

TEST(PathNamesTest, RootsAndSeparators) {
    const struct {
        std::string path;
        std::size_t posix, windows;
    } cases[] = {
        {"/home/jos\xC3\xA9/a.qlt", 1, 1},           {"relative/a.qlt", 0, 0},
        {"C:\\Users\\" + kBeyond + "\\a.qlt", 0, 3}, {"C:a.qlt", 0, 2},
        {"\\\\server\\share\\" + kBeyond, 0, 15},    {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathRootLength(c.path), SystemHasDriveLetters() ? c.windows : c.posix);
    }
    EXPECT_TRUE(IsFolderSeparator('/'));
    EXPECT_EQ(IsFolderSeparator('\\'), SystemHasDriveLetters());
    EXPECT_EQ(NativeFolderSeparator(), SystemHasDriveLetters() ? '\\' : '/');
}

// Windows names ignore case for every letter, not only ASCII; elsewhere two
// spellings are two files.
TEST(PathNamesTest, FolderAndNameOfAPath) {
    const struct {
        std::string path, folder, name;
        bool windowsOnly;
    } cases[] = {
        {"/a/b/Ostrel.dat", "/a/b", "Ostrel.dat", false},
        {"/Ostrel.dat", "/", "Ostrel.dat", false},
        {"Ostrel.dat", ".", "Ostrel.dat", false},
        {"rel/Ostrel.dat", "rel", "Ostrel.dat", false},
        {"C:\\Ostrel.dat", "C:\\", "Ostrel.dat", true},
        {"C:\\memos\\Ostrel.dat", "C:\\memos", "Ostrel.dat", true},
    };
    for (const auto& c : cases) {
        if (c.windowsOnly && !kThisSystemIsWindows) {
            continue;
        }
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    }
}

TEST(PathNamesTest, SameNameFollowsTheSystemsRuleForCase) {
    const std::string lower =
        "C:\\\xC5\x82\xC3\xB3"
        "d\xC5\xBA\\a.qlt";  // C:\łódź\a.qlt
    const std::string upper =
        "c:\\\xC5\x81\xC3\x93"
        "D\xC5\xB9\\A.QLT";  // c:\ŁÓDŹ\A.QLT
    EXPECT_TRUE(SamePathName(lower, lower));
    EXPECT_EQ(SamePathName(lower, upper), SystemHasDriveLetters());
    EXPECT_FALSE(SamePathName(lower, "C:\\lodz\\a.qlt"));  // never a look-alike
}

// The standard library's path holds the name as given, every letter kept
// (from a plain std::string it would be read in the ANSI code page).
#ifndef _WIN32
// Without HOME (as under some service managers) the home folder is the
// user's own entry in the password file, the one the system's lookup gives
// for a local user; HOME, when set, wins.
TEST(PathNamesTest, HomeFolderWithoutHomeIsThePasswordFilesEntry) {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr) GTEST_SKIP() << "this user has no password entry";
    const std::string expected = entry->pw_dir;
    const char* saved = std::getenv("HOME");
    const std::string savedHome = saved != nullptr ? saved : "";
    ASSERT_EQ(setenv("HOME", "/elsewhere/home", 1), 0);
    EXPECT_EQ(HomeFolder(), "/elsewhere/home");
    ASSERT_EQ(unsetenv("HOME"), 0);
    EXPECT_EQ(HomeFolder(), expected);
    ASSERT_EQ(setenv("HOME", "", 1), 0);
    EXPECT_EQ(HomeFolder(), expected);
    if (saved != nullptr) {
        setenv("HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}
#endif

TEST(PathNamesTest, UtfEightSurvivesTheStandardLibrarysPath) {
    const std::string path = "folder/" + kBeyond + "/Jos\xC3\xA9.dat";
    EXPECT_EQ(Utf8Of(FileSystemPath(path)), path);
    EXPECT_EQ(Utf8Of(FileSystemPath(path).filename()), "Jos\xC3\xA9.dat");
}

#ifdef _WIN32
TEST(WidePathTest, EveryLetterReachesTheSystem) {
    EXPECT_EQ(WidePath("C:\\" + kBeyond),
              L"C:\\\x0141\x00F3"
              L"d\x017A \x0150 \x0394 \x5F20");
    EXPECT_EQ(Utf8Path(WidePath("C:\\" + kBeyond)), "C:\\" + kBeyond);
}

TEST(WidePathTest, AnInvalidNameIsRefusedNotChanged) {
    // A lone continuation byte, a cut-off sequence, and an overlong '/'.
    for (const std::string bad : {"C:\\a\x80"
                                  "b",
                                  "C:\\a\xC5",
                                  "C:\\a\xC0\xAF"
                                  "b"}) {
        EXPECT_EQ(WidePath(bad), L"");
    }
}

// A long absolute path gets "\\?\" (with backslashes, made full); a short
// one and a relative one stay as they are, and a prefixed one is not
// prefixed twice.
TEST(WidePathTest, ALongPathGetsThePrefixThatLiftsTheLimit) {
    std::string longPath = "C:/" + kBeyond;
    while (longPath.size() < 300)
        longPath += "/long folder " + kBeyond;
    const std::wstring wide = WidePath(longPath + "/a.dat");
    ASSERT_EQ(wide.rfind(L"\\\\?\\C:\\", 0), 0u) << Utf8Path(wide);
    EXPECT_EQ(wide.find(L'/'), std::wstring::npos);
    EXPECT_EQ(Utf8Path(wide.substr(4)), [&] {
        std::string back = longPath + "/a.dat";
        for (char& c : back)
            if (c == '/') c = '\\';
        return back;
    }());
    EXPECT_EQ(WidePath("C:\\short.dat"), L"C:\\short.dat");
    EXPECT_EQ(WidePath(Utf8Path(wide)), wide);
    EXPECT_EQ(WidePath("\\\\server\\share\\" + longPath.substr(3))
                  .rfind(L"\\\\?\\UNC\\server\\share\\", 0),
              0u);
}
#endif

}  // namespace
