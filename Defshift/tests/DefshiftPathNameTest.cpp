// Runs the built Defshift on headers in folders with every kind of name, on
// every system: ASCII with spaces, letters of code page 1252, letters
// outside it, and a path longer than 260 characters (on Windows, where the
// classic calls stop there). The header changes at exactly that name, no
// temporary file stays beside it, and a complaint names the path as given.
#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "TestFiles.h"
#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;
using defshifttest::Changed;
using defshifttest::Fixture;
using test_support::Reachable;
using test_support::ToUtf8;

// The names in folder, in UTF-8, sorted. (On Windows through the system's
// own search: the standard library's folder listing does not take a
// "\\?\" path.)
std::vector<std::string> Utf8Entries(const fs::path& folder) {
    std::vector<std::string> names;
#ifdef _WIN32
    WIN32_FIND_DATAW found;
    const std::wstring pattern = Reachable(folder).wstring() + L"\\*";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(ToUtf8(fs::path(name)));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
#else
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(ToUtf8(entry.path().filename()));
    }
#endif
    std::sort(names.begin(), names.end());
    return names;
}

void WriteHeader(const fs::path& path, const std::string& bytes) {
    defshifttest::WriteFile(Reachable(path), bytes);
}

std::string ReadHeader(const fs::path& path) {
    return test_support::ReadWholeFile(Reachable(path));
}

class DefshiftPathName : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(::testing::TempDir()) / (std::string("defshift-") + info->name());
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Runs Defshift with args in folder.
    test_support::ProcessOutcome Defshift(const std::vector<std::string>& args,
                                          const fs::path& folder) const {
        test_support::ProcessRequest request;
        request.args = {DEFSHIFT_BINARY};
        request.args.insert(request.args.end(), args.begin(), args.end());
        request.workingFolder = folder;
        request.outputFolder = root_;
        test_support::ProcessOutcome run = test_support::RunProcess(request);
        // Standard error is a text stream on Windows: its lines end in CR LF.
        run.err.erase(std::remove(run.err.begin(), run.err.end(), '\r'), run.err.end());
        return run;
    }

    fs::path root_;
};

TEST_F(DefshiftPathName, TheHeaderIsChangedWhateverItsFoldersName) {
    // The header's own name has such letters too in one case.
    const std::string headerNames[] = {"limits.h",
                                       "\xC5\x81\xC3\xB3"
                                       "d\xC5\xBA \xCE\x94.h"};
    for (const fs::path& folder : test_support::MakeFoldersWithAnyName(root_)) {
        for (const std::string& headerName : headerNames) {
            const fs::path header = folder / test_support::FromUtf8(headerName);
            const std::string path = ToUtf8(header);
            for (const auto& change : defshifttest::InPlaceAndRewritten()) {
                SCOPED_TRACE(path + ", " + change.label);
                WriteHeader(header, Fixture());
                const auto run = Defshift({path, change.name, "1", "1"}, root_);
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "");
                EXPECT_EQ(ReadHeader(header), Changed(Fixture(), change.from, change.to));
                EXPECT_EQ(Utf8Entries(folder), std::vector<std::string>{headerName});
            }
            // The same header named from its own folder (where that can be
            // the working folder: Windows keeps it under 260 characters).
            if (Reachable(folder) == folder) {
                WriteHeader(header, Fixture());
                const auto bare = Defshift({headerName, "WIDE", "1", "1"}, folder);
                EXPECT_EQ(bare.status, 0) << bare.err;
                EXPECT_EQ(ReadHeader(header), Changed(Fixture(), "WIDE\t9", "WIDE\t10"));
            }
            fs::remove(Reachable(header));
        }
        // A header that is not there is named as given, every letter kept.
        const std::string missing = ToUtf8(folder / "none.h");
        const auto run = Defshift({missing, "WIDE", "1", "1"}, root_);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err.rfind("Defshift: " + missing + ": ", 0), 0u) << run.err;
        EXPECT_TRUE(Utf8Entries(folder).empty());
    }
}

}  // namespace
