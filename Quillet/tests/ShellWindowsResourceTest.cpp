// Windows only: Quillet.exe carries, as real Windows resources, the icons
// and the version record that Explorer shows, and they say what the
// program's own resource table says (Help > About reads that one).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "QuilletResources.h"
#include "WindowsExeResources.h"
#include "resource.h"

namespace {

// The program's path is UTF-8 (the build folder's name may have any letter):
// a plain string would be read in the ANSI code page.
std::filesystem::path ProgramFile() {
    const std::string utf8 = QUILLET_EXE;
    return std::filesystem::absolute(std::u8string(utf8.begin(), utf8.end())).make_preferred();
}

TEST(ShellWindowsResourceTest, VersionRecordMatchesTheProgramsOwn) {
    const ExeVersionRecord record = ReadExeVersion(ProgramFile());
    const std::u8string shown = ProgramFile().u8string();
    ASSERT_TRUE(record.found) << std::string(shown.begin(), shown.end());
    const VersionTemplate& own = QuilletResources().version;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(record.fileVersion[static_cast<std::size_t>(i)], own.fileVersion[i]);
        EXPECT_EQ(record.productVersion[static_cast<std::size_t>(i)], own.productVersion[i]);
    }
    EXPECT_EQ(record.flags, own.flags);
    EXPECT_EQ(record.os, own.os);
    EXPECT_EQ(record.fileType, own.fileType);
    ASSERT_EQ(record.strings.size(), own.strings.size());
    for (const auto& [name, value] : own.strings) {
        SCOPED_TRACE(name);
        ASSERT_EQ(record.strings.count(name), 1u);
        EXPECT_EQ(record.strings.at(name), value);
    }
}

TEST(ShellWindowsResourceTest, ProgramAndDocumentIconsAreThere) {
    EXPECT_TRUE(ExeHasIconGroup(ProgramFile(), IDR_MAINFRAME));
    EXPECT_TRUE(ExeHasIconGroup(ProgramFile(), IDR_QUILLETTYPE));
}

}  // namespace
