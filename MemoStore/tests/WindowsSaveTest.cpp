// Windows only: saving the memo file through every form of path a user or
// the program gives (the fixed "C:\..." path, a bare name, forward slashes,
// a path from the drive's root), replacing an existing file each time, and a
// read-only file refused with the old bytes kept.
#include "MemoStore.h"
#include "ProcessRun.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The whole file, through the shared test reader.
std::string Slurp(const fs::path& file) {
    return test_support::ReadWholeFile(file);
}

class WindowsSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("memo_windows_save_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        saved_cwd_ = fs::current_path();
        fs::current_path(folder_);
        AppendMemo("first", ComputeMemoId("first"), count_, table_);
    }
    void TearDown() override {
        fs::current_path(saved_cwd_);
        for (const auto& e : fs::directory_iterator(folder_)) {
            SetFileAttributesW(e.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(folder_);
        FreeMemoTexts(table_);
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    fs::path saved_cwd_;
    MemoTable table_{};
    int count_ = 0;
};

TEST_F(WindowsSaveTest, ASecondSaveReplacesTheFileWhateverThePathsForm) {
    const std::string full = (folder_ / "Ostrel.dat").string();
    std::string forward = full;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    for (const std::string& path :
         {full, forward, std::string("Ostrel.dat"), std::string(".\\Ostrel.dat"), full.substr(2)}) {
        SCOPED_TRACE(path);
        fs::remove(folder_ / "Ostrel.dat");
        ASSERT_TRUE(WriteMemoFile(path.c_str(), count_, table_));
        const std::string once = Slurp(folder_ / "Ostrel.dat");
        AppendMemo("second", ComputeMemoId("second"), count_, table_);
        const FileStatus again = WriteMemoFile(path.c_str(), count_, table_);
        EXPECT_TRUE(again) << again.message;
        EXPECT_NE(Slurp(folder_ / "Ostrel.dat"), once);
        MemoTable read{};
        EXPECT_EQ(ReadMemoFile(read, path.c_str()), count_);
        FreeMemoTexts(read);
        EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
        FreeMemoTexts(table_);
        count_ = 0;
        AppendMemo("first", ComputeMemoId("first"), count_, table_);
    }
}

TEST_F(WindowsSaveTest, AReadOnlyFileIsRefusedAndKept) {
    ASSERT_TRUE(WriteMemoFile("Ostrel.dat", count_, table_));
    const std::string before = Slurp(folder_ / "Ostrel.dat");
    ASSERT_TRUE(
        SetFileAttributesW((folder_ / "Ostrel.dat").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    AppendMemo("second", ComputeMemoId("second"), count_, table_);
    const FileStatus status = WriteMemoFile("Ostrel.dat", count_, table_);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("the old file is unchanged"), std::string::npos)
        << status.message;
    EXPECT_EQ(Slurp(folder_ / "Ostrel.dat"), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
}

// A database another program holds open without sharing it (an editor, a
// virus scanner) cannot be replaced: the save says so, keeps the old file,
// and leaves nothing beside it (ReplaceFileW, asked blindly, leaves an empty
// backup file of its own under Wine, one per attempt).
TEST_F(WindowsSaveTest, ATargetHeldOpenIsReportedAndNothingIsLeftBeside) {
    ASSERT_TRUE(WriteMemoFile("Ostrel.dat", count_, table_));
    const std::string before = Slurp(folder_ / "Ostrel.dat");
    HANDLE held = CreateFileW((folder_ / "Ostrel.dat").wstring().c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AppendMemo("second", ComputeMemoId("second"), count_, table_);
    FileStatus status;
    for (int attempt = 0; attempt < 3; ++attempt) {
        status = WriteMemoFile("Ostrel.dat", count_, table_);
        EXPECT_FALSE(status);
    }
    CloseHandle(held);
    EXPECT_NE(status.message.find("the old file is unchanged"), std::string::npos)
        << status.message;
    EXPECT_EQ(Slurp(folder_ / "Ostrel.dat"), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
}

}  // namespace
