// The positional reader on this system: what it refuses, and reads at given
// offsets up to the end of the file.
#include <gtest/gtest.h>

#include "PositionalFile.h"
#include "PathNames.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PositionalFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(::testing::TempDir()) / (std::string("positional-") + info->name());
        fs::remove_all(folder_);
        // A name beyond code page 1252, as every path the program uses may be.
        folder_ /= FileSystemPath(
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA \xCE\x94");
        fs::create_directories(folder_);
        std::ofstream(folder_ / "ten.dat", std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_.parent_path(), ignored);
    }
    // The UTF-8 path of name (its bytes as they are) in the folder.
    std::string PathOf(const char* name) const { return Utf8Of(folder_) + "/" + name; }

    fs::path folder_;
};

TEST_F(PositionalFileTest, ReadsAtOffsetsUpToTheEnd) {
    PositionalFile file;
    ASSERT_TRUE(file.Open(PathOf("ten.dat")));
    EXPECT_EQ(file.Size(), 10u);
    const struct {
        std::size_t offset, size;
        std::string got;
    } cases[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 5, "89"},
                 {3, 0, ""},     {10, 3, ""},    {20, 1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
        std::string into(c.size, '\0');
        const long long n = file.ReadAt(c.offset, into.data(), c.size);
        ASSERT_EQ(n, static_cast<long long>(c.got.size()));
        EXPECT_EQ(into.substr(0, static_cast<std::size_t>(n)), c.got);
    }
}

TEST_F(PositionalFileTest, OnlyARegularFileByAUsableNameIsOpened) {
    PositionalFile missing;
    EXPECT_TRUE(missing.Open(PathOf("none.dat")).missing());
    PositionalFile folder;
    const FileStatus status = folder.Open(Utf8Of(folder_));
    EXPECT_EQ(status.message, Utf8Of(folder_) + ": not a regular file; not used");
    if (SystemHasDriveLetters()) {
        // Not UTF-8: refused, never opened as another name.
        PositionalFile invalid;
        EXPECT_FALSE(
            invalid.Open(PathOf("a\x80"
                                "b.dat")));
    }
}

}  // namespace
