// Mapping the program's fixed Windows paths onto this system.
#include "DrivePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

#ifdef _WIN32

// Drive C: is the real one: QUILLET_DRIVE_C, which maps it elsewhere, is
// not looked at.
TEST(DrivePathTest, WindowsPathsAreUsedAsWritten) {
    // Even with QUILLET_DRIVE_C pointing at another drive, no path may change.
    _putenv_s("QUILLET_DRIVE_C", "D:\\elsewhere");
    for (const char* path :
         {"C:\\Palm\\UserA\\ostrel\\Ostrel.dat", "c:\\memoout.txt", "random.dat"}) {
        EXPECT_EQ(MapWindowsPath(path), path);
    }
    // An empty value removes the variable, so later tests in the process do not see it.
    _putenv_s("QUILLET_DRIVE_C", "");
}

// The tests' own drive C: keeps Windows separators.
TEST(DrivePathTest, TestsDriveCFolderKeepsBackslashes) {
    // The folder is given with forward slashes and a trailing slash; the result uses backslashes
    // with no doubled separator.
    SetDriveCFolderForTests("C:/Temp/sandbox/drive_c/");
    EXPECT_EQ(MapWindowsPath("C:\\Palm\\UserA\\ostrel\\Ostrel.dat"),
              "C:\\Temp\\sandbox\\drive_c\\Palm\\UserA\\ostrel\\Ostrel.dat");
    // A lower-case drive letter with no backslash after the colon still maps into the folder.
    EXPECT_EQ(MapWindowsPath("c:memoout.txt"), "C:\\Temp\\sandbox\\drive_c\\memoout.txt");
    EXPECT_EQ(MapWindowsPath("random.dat"), "random.dat");
    EXPECT_EQ(MapWindowsPath("D:\\x.dat"), "D:\\x.dat");
    // An empty folder turns the mapping off, and the path returns exactly as written, lower case
    // included.
    SetDriveCFolderForTests("");
    EXPECT_EQ(MapWindowsPath("c:\\memoout.txt"), "c:\\memoout.txt");
}

#else

// Sets (or unsets, for nullopt) an environment variable for the test's
// lifetime and puts the old value back afterwards.
class ScopedEnv {
public:
    // The old value is taken before Set runs, so the destructor can restore it; old_ stays empty
    // when the variable was unset, and the destructor then unsets it again.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The text getenv returns may change once setenv runs, so it is copied into old_.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

struct MapCase {
    std::optional<std::string> drive;  // QUILLET_DRIVE_C
    std::string home;
    std::string input;
    std::string expected;
};

TEST(DrivePathTest, MapsDriveCAndLeavesOtherPathsAlone) {
    // When QUILLET_DRIVE_C is unset or empty, the folder is HOME followed by
    // .local/share/Quillet/drive_c; a trailing slash on HOME is not doubled.
    const std::string defaultDrive = "/home/tester/.local/share/Quillet/drive_c";
    // Cases such as "/drive/" and "/" check that no separator is doubled, "C:" alone maps to the
    // folder itself, and a relative folder stays relative.
    const MapCase cases[] = {
        {"/drive", "/home/tester", "C:\\Palm\\UserA\\ostrel\\Ostrel.dat",
         "/drive/Palm/UserA/ostrel/Ostrel.dat"},
        {"/drive", "/home/tester", "c:\\memoout.txt", "/drive/memoout.txt"},
        {"/drive/", "/home/tester", "c:\\hashout.tst", "/drive/hashout.tst"},
        {"rel/drive", "/home/tester", "C:\\a\\b", "rel/drive/a/b"},
        {"/drive", "/home/tester", "C:", "/drive"},
        {"/drive", "/home/tester", "C:name.txt", "/drive/name.txt"},
        {"/", "/home/tester", "C:\\x", "/x"},
        {std::nullopt, "/home/tester", "C:\\memoout.txt", defaultDrive + "/memoout.txt"},
        {"", "/home/tester/", "c:\\Palm", defaultDrive + "/Palm"},
        {"/drive", "/home/tester", "random.dat", "random.dat"},
        {"/drive", "/home/tester", "D:\\other", "D:\\other"},
        {"/drive", "/home/tester", "dir\\file", "dir\\file"},
        {"/drive", "/home/tester", "/already/posix", "/already/posix"},
        {"/drive", "/home/tester", "", ""},
    };
    // Both ScopedEnv objects end with each iteration, so every case starts from the environment
    // the test began with.
    for (const MapCase& c : cases) {
        ScopedEnv drive("QUILLET_DRIVE_C", c.drive);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(MapWindowsPath(c.input), c.expected)
            << "input \"" << c.input << "\" with QUILLET_DRIVE_C=" << c.drive.value_or("(unset)");
    }
}

#endif

}  // namespace
