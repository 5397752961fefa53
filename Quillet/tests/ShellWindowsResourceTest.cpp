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

std::string ProgramFile() {
    return std::filesystem::absolute(QUILLET_EXE).make_preferred().string();
}

TEST(ShellWindowsResourceTest, VersionRecordMatchesTheProgramsOwn) {
    const ExeVersionRecord record = ReadExeVersion(ProgramFile());
    ASSERT_TRUE(record.found) << ProgramFile();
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
