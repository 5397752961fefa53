// MemoFileFixture: a fresh folder per test, removed afterwards, with a memo
// table and helpers for the files in the folder; and the two-memo example
// file. Shared by the memo file's reading and saving tests.
#pragma once

#include "MemoStore.h"
#include "ProcessRun.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace memofiletest {

namespace fs = std::filesystem;

inline std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// The two-memo example: "abc" with id 0x6202 and "" with id 0x0097.
inline const std::string kExample = Bytes({0x02, 0x00,                                      //
                                           0x02, 0x62, 0x03, 0x00, 0x12, 0x00, 0x00, 0x00,  //
                                           0x97, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,  //
                                           'a',  'b',  'c',  0x00,                          //
                                           0x00});

// A fresh folder per test, removed afterwards, with helpers for the files in it.
class MemoFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        static const unsigned run = std::random_device{}();
        folder = fs::temp_directory_path() /
                 ("memo_file_test_" + std::to_string(run) + "_" + std::to_string(serial++));
        fs::create_directories(folder);
        path = (folder / "Ostrel.dat").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // The whole file (a UTF-8 path), through the shared test reader.
    static std::string Slurp(const std::string& file) {
        return test_support::ReadWholeFile(test_support::FromUtf8(file));
    }
    static void Put(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void Append(const std::string& text, int id) {
        AppendMemo(text.c_str(), static_cast<uint16_t>(id), count, table);
    }
    int Read(FileStatus& diagnosis) { return ReadMemoFile(table, path.c_str(), diagnosis); }
    FileStatus Write() { return WriteMemoFile(path.c_str(), count, table); }

    fs::path folder;
    std::string path;
    std::unique_ptr<MemoTable> owner = std::make_unique<MemoTable>();
    MemoTable& table = *owner;
    int count = 0;
};

}  // namespace memofiletest
