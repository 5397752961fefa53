// Runs the built Defshift.exe as a Windows process (CreateProcess) on copies
// of fixture headers: the header's bytes, standard output, the exit status
// with all 32 bits, and the folder's contents afterwards. Error texts come
// from the system and differ between Windows versions (and Wine), so failures
// are told apart by exit status and by the "Defshift: <path>: " prefix.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;
using defshifttest::Changed;
using defshifttest::Fixture;
using defshifttest::ReadFile;
using defshifttest::WriteFile;

const std::string kNotFound = "Error! Constant not found!";

using Outcome = test_support::ProcessOutcome;

class DefshiftWindowsProcess : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(::testing::TempDir()) / (std::string("defshift-") + info->name() + "-" +
                                                  std::to_string(GetCurrentProcessId()));
        fs::remove_all(root_);
        folder_ = root_ / "h";
        fs::create_directories(folder_);
        header_ = folder_ / "limits.h";
    }
    void TearDown() override {
        std::error_code ec;
        if (fs::exists(header_, ec))
            SetFileAttributesW(header_.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(root_, ec);
    }

    // Runs Defshift.exe with `args` in the folder `cwd` (default: the
    // header's folder); "@" stands for the header's full path.
    Outcome Defshift(const std::vector<std::string>& args, const fs::path& cwd = {}) const {
        test_support::ProcessRequest request;
        request.args = {DEFSHIFT_BINARY};
        for (const auto& a : args)
            request.args.push_back(a == "@" ? header_.string() : a);
        request.workingFolder = cwd.empty() ? folder_ : cwd;
        request.outputFolder = root_;
        return test_support::RunProcess(request);
    }

    std::vector<std::string> FolderEntries() const { return defshifttest::Entries(folder_); }

    fs::path root_;
    fs::path folder_;
    fs::path header_;
};

// The same header reached as Windows users and scripts name it. A change of
// width rewrites the header through a temporary file and ReplaceFile, which
// needs a full path with backslashes: a bare name or forward slashes must
// work all the same.
TEST_F(DefshiftWindowsProcess, EveryFormOfThePathChangesTheHeader) {
    const std::string full = header_.string();
    std::string forward = full;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    const std::string driveRelative = full.substr(2);  // "\users\...\limits.h"
    const struct {
        const char* label;
        std::string path;
        fs::path cwd;
    } forms[] = {
        {"full, backslashes", full, {}},
        {"full, forward slashes", forward, {}},
        {"bare name in the working folder", "limits.h", {}},
        {"relative with a folder", "h\\limits.h", root_},
        {"relative with a forward slash", "h/limits.h", root_},
        {"from the drive's root", driveRelative, {}},
    };
    for (const auto& form : forms) {
        for (const auto& change : defshifttest::InPlaceAndRewritten()) {
            SCOPED_TRACE(std::string(form.label) + ", " + change.label);
            WriteFile(header_, Fixture());
            const Outcome run = Defshift({form.path, change.name, "1", "1"}, form.cwd);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(ReadFile(header_), Changed(Fixture(), change.from, change.to));
            EXPECT_EQ(FolderEntries(), std::vector<std::string>{"limits.h"});
        }
    }
}

// Line ends as they are found (CR LF, LF, mixed), the operations, and the
// exit status with all of its 32 bits: "not found" is -1, not 255.
TEST_F(DefshiftWindowsProcess, OperationsLineEndsAndExitStatus) {
    const std::string f = Fixture();
    const struct {
        const char* label;
        std::string header;
        std::vector<std::string> args;  // after the header's path
        std::string from, to;           // both empty: the header is unchanged
        long long status;
        std::string out;
    } cases[] = {
        {"add", f, {"MAX", "1", "1"}, "MAX\t41 /*", "MAX\t42 /*", 0, ""},
        {"subtract", f, {"MAX", "2", "1"}, "MAX\t41 /*", "MAX\t40 /*", 0, ""},
        {"set, narrower", f, {"MAX_MEMOS", "3", "5"}, "MAX_MEMOS\t10000", "MAX_MEMOS\t5", 0, ""},
        {"not found", f, {"NOPE", "1", "1"}, "", "", -1, kNotFound},
        {"LF, wider", "#define A\t1\n#define B 9\n", {"B", "1", "1"}, "B 9\n", "B\t10\n", 0, ""},
        {"mixed, wider",
         "#define A\t1\r\n#define B\t2\n#define C\t99\r\n",
         {"C", "1", "1"},
         "C\t99\r\n",
         "C\t100\r\n",
         0,
         ""},
        {"too few arguments", f, {"MAX", "1"}, "", "", 1, ""},
        {"bad value", f, {"HEX", "1", "1"}, "", "", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(header_, c.header);
        std::vector<std::string> args{"@"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Defshift(args);
        EXPECT_EQ(ReadFile(header_), c.from.empty() ? c.header : Changed(c.header, c.from, c.to));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"limits.h"});
    }
}

// A header that cannot be changed is refused with exit status 4 and one
// line on standard error naming it; nothing is created or left behind.
TEST_F(DefshiftWindowsProcess, HeadersThatCannotBeChangedAreRefusedCleanly) {
    const std::string complaint = "Defshift: " + header_.string() + ": ";

    const Outcome missing = Defshift({"@", "WIDE", "1", "1"});
    EXPECT_EQ(missing.status, 4);
    EXPECT_EQ(missing.err.rfind(complaint, 0), 0u) << missing.err;
    EXPECT_TRUE(FolderEntries().empty());

    for (const char* name : {"SPACED", "WIDE"}) {
        SCOPED_TRACE(name);
        WriteFile(header_, Fixture());
        ASSERT_TRUE(SetFileAttributesW(header_.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
        const Outcome readOnly = Defshift({"@", name, "1", "1"});
        EXPECT_EQ(readOnly.status, 4);
        EXPECT_EQ(readOnly.out, "");
        EXPECT_EQ(readOnly.err.rfind(complaint, 0), 0u) << readOnly.err;
        EXPECT_EQ(ReadFile(header_), Fixture());
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"limits.h"});
        SetFileAttributesW(header_.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

}  // namespace
