// Small file helpers for the generator's tests: a temporary folder that is
// removed with the fixture, and whole-file reads and writes as raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "FileSizeLimit.h"
#include "ProcessRun.h"

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            auto candidate = base / ("quillet-gen-" + std::to_string(seed()));
            if (std::filesystem::create_directory(candidate)) {
                folder_ = candidate;
            }
        }
        ASSERT_FALSE(folder_.empty()) << "no temporary folder";
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The path of name inside the temporary folder.
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }

    // The whole file, or "" when it cannot be read.
    static std::string ReadBytes(const std::string& path) {
        return test_support::ReadWholeFile(path);
    }

    std::filesystem::path folder_;
};
