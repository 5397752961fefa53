// Runs the built memotool as a process in a sandbox (a temporary drive C:
// with the handheld user's folder, and a working folder holding random.dat)
// and compares whole files, standard output, standard error and the exit
// status. The programs start through the shared process runner, so the same
// cases run on Windows (under Wine too); the few that need POSIX facts (a
// pipe, a device, a file size limit, a shell) are POSIX-only.
#include <gtest/gtest.h>

#include "MemoToolExitStatus.h"
#include "ListingParser.h"
#include "MemoStore.h"
#include "PathNames.h"
#include "ProcessRun.h"
#include "TestPaths.h"
#include "TestMemoRun.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace memotool;
using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

// The whole file, or "" when it cannot be read.
std::string ReadFile(const fs::path& path) {
    return test_support::ReadWholeFile(path);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Two memos: "abc" (identifier 0x6202) and "" (0x0097); 23 bytes.
const std::string kExample = Bytes({0x02, 0x00,                                      //
                                    0x02, 0x62, 0x03, 0x00, 0x12, 0x00, 0x00, 0x00,  //
                                    0x97, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,  //
                                    0x61, 0x62, 0x63, 0x00, 0x00});

std::string Patched(std::string bytes, std::size_t at, const std::string& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

// n source characters of every kind, CR LF pairs, lone CRs and NULs
// included, the same for the same seed.
std::string RandomSource(std::size_t n, unsigned seed = 7) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        out.push_back(static_cast<char>((seed >> 16) & 0xFF));
    }
    return out;
}

using Outcome = test_support::ProcessOutcome;

// A new, empty folder of this test's own under the temporary folder.
fs::path NewTestFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path base = fs::path(::testing::TempDir()) / (prefix + info->name());
    for (unsigned attempt = 0;; ++attempt) {
        fs::path folder = base;
        folder += "-" + std::to_string(attempt);
        std::error_code ec;
        if (fs::create_directories(folder, ec)) return folder;
        if (ec || attempt > 1000) {
            ADD_FAILURE() << "cannot make a folder at " << folder << ": " << ec.message();
            return folder;
        }
    }
}

// A memo table on the heap, with helpers to fill and save it.
struct Memos {
    std::unique_ptr<MemoTable> table = std::make_unique<MemoTable>();
    int count = 0;
    void Add(const std::string& text, int id) {
        AppendMemo(text.c_str(), static_cast<uint16_t>(id), count, *table);
    }
    void Add(const std::string& text) { Add(text, ComputeMemoId(text.c_str())); }
    std::string Saved(const fs::path& path) const {
        const FileStatus saved = WriteMemoFile(path.string().c_str(), count, *table);
        EXPECT_TRUE(saved) << saved.message;
        return ReadFile(path);
    }
};

class MemoToolProcess : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = NewTestFolder("memotool-");
        driveC_ = root_ / "drive_c";
        work_ = root_ / "work";
        fs::create_directories(driveC_ / "Palm/UserA/ostrel");
        fs::create_directories(work_);
        database_ = driveC_ / "Palm/UserA/ostrel/Ostrel.dat";
        memoLog_ = driveC_ / "memoout.txt";
        idLog_ = driveC_ / "hashout.tst";
        WriteFile(work_ / "random.dat", RandomSource(60000));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs memotool with args in the working folder, drive C: in the
    // sandbox (where drive C: is mapped: not on Windows). A file size limit
    // (POSIX only) makes writes past it fail with EFBIG.
    Outcome Run(const std::vector<std::string>& args,
                std::optional<unsigned long long> fileSizeLimit = std::nullopt) const {
        test_support::ProcessRequest request;
        request.args = {MEMOTOOL_BINARY};
        request.args.insert(request.args.end(), args.begin(), args.end());
        request.workingFolder = work_;
        request.outputFolder = root_;
        request.environment = {{"QUILLET_DRIVE_C", driveC_.string()}};
        request.fileSizeLimit = fileSizeLimit;
        Outcome run = test_support::RunProcess(request);
#ifdef _WIN32
        // Standard error is a text stream on Windows: its lines end in CR LF.
        // (Standard output is binary, so a dump's bytes are the same.)
        for (std::size_t at = run.err.find("\r\n"); at != std::string::npos;
             at = run.err.find("\r\n", at)) {
            run.err.erase(at, 1);
        }
#endif
        return run;
    }

    // Runs a command whose output is a file's content (dump) and keeps it.
    std::string DumpTo(const fs::path& listing, const fs::path& database,
                       const char* format) const {
        const Outcome dump = Run({"dump", "--format", format, database.string()});
        EXPECT_EQ(dump.status, kExitOk) << dump.err;
        WriteFile(listing, dump.out);
        return dump.out;
    }

    // What Fill In Data followed by Save File leaves, made in this process
    // with the generator core and the store on copies of the same source.
    struct Expected {
        std::string database, memoLog, idLog;
    };
    Expected WindowRun(const FillParameters& params) const {
        const fs::path folder = root_ / "window";
        fs::create_directories(folder);
        TestMemoRun run;
        Memos memos;
        EXPECT_TRUE(run.Open((work_ / "random.dat").string(), (folder / "hashout.tst").string(),
                             (folder / "memoout.txt").string()));
        EXPECT_TRUE(run.Prepare(params));
        EXPECT_TRUE(run.Generate(*memos.table, memos.count, {}));
        EXPECT_TRUE(run.Close());
        Expected expected;
        expected.database = memos.Saved(folder / "Ostrel.dat");
        expected.memoLog = ReadFile(folder / "memoout.txt");
        expected.idLog = ReadFile(folder / "hashout.tst");
        return expected;
    }

    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_, driveC_, work_, database_, memoLog_, idLog_;
};

// ---------------------------------------------------------------------------
// generate

TEST_F(MemoToolProcess, GenerateMakesTheWindowsFilesByteForByte) {
    struct Case {
        std::vector<std::string> args;
        FillParameters params;
    };
    const std::vector<Case> cases = {
        {{}, {200, 120, 0}},
        {{"-n", "200", "-s", "10", "-d", "10"}, {200, 10, 10}},
        {{"-n10", "-s0", "-d16"}, {10, 0, 16}},
        {{"--count=249", "--size=200", "--differences=3"}, {249, 200, 3}},
        {{"-n", "10000", "-s", "4", "-d", "1000"}, {10000, 4, 1000}},
        {{"-n", " +7 ", "-s", "5"}, {7, 5, 0}},
        {{"-n", "0"}, {0, 120, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{"generate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Run(args);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.err, "");
        const Expected expected = WindowRun(c.params);
        EXPECT_TRUE(ReadFile(database_) == expected.database);
        EXPECT_TRUE(ReadFile(memoLog_) == expected.memoLog);
        EXPECT_TRUE(ReadFile(idLog_) == expected.idLog);
        EXPECT_EQ(Entries(database_.parent_path()), std::vector<std::string>{"Ostrel.dat"});
    }
}

TEST_F(MemoToolProcess, GenerateTakesItsFilesWhereTold) {
    WriteFile(root_ / "source.dat", RandomSource(1000, 3));
    const Outcome run =
        Run({"generate", "-n", "5", "-s", "3", "--source", (root_ / "source.dat").string(), "--out",
             (root_ / "out.dat").string(), "--memo-log", (root_ / "memo.txt").string(), "--id-log",
             "C:\\ids.tst"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              (root_ / "out.dat").string() + ": 5 memos saved (5 generated, 0 left out)\n");
    EXPECT_TRUE(fs::exists(root_ / "memo.txt"));
    EXPECT_TRUE(fs::exists(driveC_ / "ids.tst"));  // a drive C: path maps like the defaults
    EXPECT_FALSE(fs::exists(database_));
    EXPECT_FALSE(fs::exists(memoLog_));
}

// An output that is an input, by any of its names, is refused before any
// file is touched: the source is not emptied by its own log.
TEST_F(MemoToolProcess, AnOutputThatIsAnInputIsRefusedUntouched) {
    const std::string source = RandomSource(100000, 3);
    WriteFile(root_ / "r.dat", source);
    WriteFile(root_ / "l.txt", "1\t\t\thello\n");
    const std::string r = (root_ / "r.dat").string(), l = (root_ / "l.txt").string();
    std::error_code noLinks;
    fs::create_hard_link(root_ / "r.dat", root_ / "second.dat", noLinks);
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"generate", "--source", r, "--memo-log", r}, r},
        {{"generate", "--source", r, "--id-log", r}, r},
        {{"generate", "--source", r, "--out", r}, r},
        {{"generate", "--source", r, "--memo-log", (root_ / "second.dat").string()},
         (root_ / "second.dat").string()},
        {{"create", l, l}, l},
    };
    for (const auto& c : cases) {
        if (noLinks && c.named != r && c.named != l) {
            continue;  // no second names on this file system
        }
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, kExitBadParameter) << run.err;
        EXPECT_EQ(run.err.rfind("memotool: " + c.named + ": it is the ", 0), 0u) << run.err;
        EXPECT_EQ(ReadFile(root_ / "r.dat"), source);
        EXPECT_EQ(ReadFile(root_ / "l.txt"), "1\t\t\thello\n");
        EXPECT_FALSE(fs::exists(memoLog_));
    }
}

#ifndef _WIN32  // /dev/full: a device that takes no bytes
TEST_F(MemoToolProcess, ALogThatIsNotARegularFileIsRefusedAndNoMemosAreSaved) {
    // A device, pipe or folder as a log could block or swallow the run's
    // record: it is refused when the files are opened, before any memo is
    // generated, so the memo database is not written.
    const Outcome run = Run({"generate", "-n", "3", "-s", "2", "--memo-log", "/dev/full"});
    EXPECT_EQ(run.status, kExitTrouble);
    EXPECT_NE(run.err.find("memotool: /dev/full: not a regular file"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(database_));
}
#endif

TEST_F(MemoToolProcess, GenerateRefusalsLeaveTheDatabaseAsItWas) {
    // The logs after a refusal: kept when the command line was refused before
    // anything opened; emptied once the run's files opened, as the window
    // empties them; written when only the save failed.
    enum Logs { kKept, kEmptied, kWritten };
    const std::string old = "old database, not a memo file";
    const std::string oldLog = "last run's log\r\n";
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string source;  // random.dat's bytes; "-" for none
        int status;
        std::string reason;  // on standard error
        Logs logs;
    };
    const std::string source = RandomSource(60000);
    const std::vector<Case> cases = {
        {"250 x 200 characters",
         {"-n", "250", "-s", "200"},
         source,
         kExitTooManyCharacters,
         "memotool: -n 250 -s 200: Too many characters required!!!\n",
         kKept},
        {"10000 x 5 characters",
         {"-n", "10000", "-s", "5"},
         source,
         kExitTooManyCharacters,
         "Too many characters required!!!",
         kKept},
        {"count not a number",
         {"-n", "abc"},
         source,
         kExitBadParameter,
         "memotool: -n abc: COUNT must be a whole number from 0 to 10000\n",
         kKept},
        {"empty count",
         {"-n", ""},
         source,
         kExitBadParameter,
         "memotool: -n \"\": COUNT must be a whole number from 0 to 10000\n",
         kKept},
        {"size not a number",
         {"-s12x"},
         source,
         kExitBadParameter,
         "memotool: -s 12x: SIZE must be a whole number from 0 to 200\n",
         kKept},
        {"count above 10000",
         {"-n", "10001"},
         source,
         kExitBadParameter,
         "memotool: -n 10001: COUNT lies outside 0 to 10000\n",
         kKept},
        {"negative count",
         {"-n", "-1"},
         source,
         kExitBadParameter,
         "-n -1: COUNT lies outside 0 to 10000",
         kKept},
        {"long option",
         {"--count=20000"},
         source,
         kExitBadParameter,
         "memotool: --count 20000: COUNT lies outside 0 to 10000\n",
         kKept},
        {"size above 200",
         {"-s", "201"},
         source,
         kExitBadParameter,
         "memotool: -s 201: SIZE lies outside 0 to 200\n",
         kKept},
        {"differences above 1000",
         {"-d", "1001"},
         source,
         kExitBadParameter,
         "memotool: -d 1001: DIFFERENCES lies outside 0 to 1000\n",
         kKept},
        {"count beyond int",
         {"-n", "99999999999"},
         source,
         kExitBadParameter,
         "memotool: -n 99999999999: COUNT lies outside 0 to 10000\n",
         kKept},
        {"source too short",
         {},
         std::string(23999, 'x'),
         kExitSourceUnusable,
         "memotool: random.dat: too short: it holds 23999 characters, and 200 memos of 120 "
         "characters need 24000.\n",
         kEmptied},
        {"no source", {}, "-", kExitSourceUnusable, "random.dat", kEmptied},
        {"source is a folder",
         {"--source", root_.string()},
         source,
         kExitSourceUnusable,
         root_.string(),
         kEmptied},
        {"unknown option",
         {"--frobnicate"},
         source,
         kExitTrouble,
         "memotool: --frobnicate: unknown option for generate\nusage: memotool",
         kKept},
        {"a file name", {"extra"}, source, kExitTrouble, "takes no file names", kKept},
        {"option without its value",
         {"--out"},
         source,
         kExitTrouble,
         "--out: needs a value",
         kKept},
        {"out in a missing folder",
         {"--out", (root_ / "nowhere" / "x.dat").string()},
         source,
         kExitTrouble,
         "nowhere",
         kWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(database_, old);
        WriteFile(memoLog_, oldLog);
        WriteFile(idLog_, oldLog);
        fs::remove(work_ / "random.dat");
        if (c.source != "-") WriteFile(work_ / "random.dat", c.source);
        const Outcome run = Run([&] {
            std::vector<std::string> args{"generate"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            return args;
        }());
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(ReadFile(database_) == old);
        for (const fs::path& log : {memoLog_, idLog_}) {
            const std::string now = ReadFile(log);
            switch (c.logs) {
            case kKept:
                EXPECT_EQ(now, oldLog);
                break;
            case kEmptied:
                EXPECT_EQ(now, "");
                break;
            case kWritten:
                EXPECT_TRUE(now != oldLog && !now.empty());
                break;
            }
        }
        EXPECT_EQ(Entries(database_.parent_path()), std::vector<std::string>{"Ostrel.dat"});
    }
}

#ifndef _WIN32  // RLIMIT_FSIZE: Windows has no file size limit
TEST_F(MemoToolProcess, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    Memos memos;
    memos.Add("the set before");
    const std::string old = memos.Saved(database_);
    WriteFile(root_ / "listing.txt", "1\t151\t3000\t" + std::string(3000, 'x') + "\n");
    struct Case {
        const char* label;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"generate", {"generate"}},
        {"create", {"create", (root_ / "listing.txt").string(), database_.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome run = Run(c.args, 2048);
        EXPECT_EQ(run.status, kExitTrouble);
        EXPECT_NE(run.err.find(database_.string() + ": cannot write"), std::string::npos)
            << run.err;
        EXPECT_TRUE(ReadFile(database_) == old);
        EXPECT_EQ(Entries(database_.parent_path()), std::vector<std::string>{"Ostrel.dat"});
    }
}
#endif

#ifndef _WIN32  // /dev/full, a POSIX shell, and drive C: as a folder
// Each status as the run's outcome calls for it, where only the process can
// tell: a run that saved everything but could not report it is not
// "trouble", and a drive C: folder that is not there is named.
TEST_F(MemoToolProcess, GenerateStatusesTellWhatWasSaved) {
    const auto shell = [&](const std::string& line) {
        const std::string command = "cd '" + work_.string() + "' && QUILLET_DRIVE_C='" +
                                    driveC_.string() + "' " + line + " 2> '" +
                                    (root_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string tool = std::string("'") + MEMOTOOL_BINARY + "'";

    // Saved, but the report line met a full disk.
    EXPECT_EQ(shell(tool + " generate -n 5 -s 3 > /dev/full"), kExitSavedNotReported);
    EXPECT_EQ(ReadFile(root_ / "err"),
              "memotool: standard output: cannot write: No space left on device\n");
    const Expected expected = WindowRun({5, 3, 0});
    EXPECT_TRUE(ReadFile(database_) == expected.database);
    EXPECT_TRUE(ReadFile(memoLog_) == expected.memoLog);
    EXPECT_TRUE(ReadFile(idLog_) == expected.idLog);
}

// A log write that fails after the log was opened, while the database
// saves: the run tells it with its own status, so a script knows the memos
// are saved but the log is not whole. The memo log lies on a file system of
// one page (a tmpfs mounted in a mount namespace of the run's own), which
// takes the file but not its memos.
TEST_F(MemoToolProcess, AMemoLogThatFillsItsDiskIsStatusLogFailed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a full file system for the log needs root (CI runs as root)";
    const fs::path small = root_ / "small";
    fs::create_directories(small);
    const std::string mount = "mount -t tmpfs -o size=4k tmpfs '" + small.string() + "'";
    const std::string probe = "unshare -m sh -c \"" + mount + "\" 2>/dev/null";
    if (std::system(probe.c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs in a mount namespace here (unshare -m)";
    const fs::path log = small / "memoout.txt";
    const std::string command = "cd '" + work_.string() + "' && QUILLET_DRIVE_C='" +
                                driveC_.string() + "' unshare -m sh -c \"" + mount + " && exec '" +
                                MEMOTOOL_BINARY + "' generate -n 100 -s 200" + " --memo-log '" +
                                log.string() + "'\" > '" + (root_ / "out").string() + "' 2> '" +
                                (root_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kExitLogFailed) << ReadFile(root_ / "err");
    EXPECT_NE(ReadFile(root_ / "err").find("memotool: " + log.string() + ": "), std::string::npos)
        << ReadFile(root_ / "err");
    // The memos themselves were saved, as the window would save them.
    EXPECT_TRUE(ReadFile(database_) == WindowRun({100, 200, 0}).database);
}

TEST_F(MemoToolProcess, AMissingDriveCFolderIsNamedWithHowToSetIt) {
    fs::remove_all(driveC_);
    const Outcome generate = Run({"generate", "-n", "1", "-s", "1"});
    EXPECT_EQ(generate.status, kExitTrouble);
    const std::string hint =
        driveC_.string() + ": no such folder (drive C: is the folder QUILLET_DRIVE_C names, " +
        driveC_.string() + "); create it with mkdir -p, or set QUILLET_DRIVE_C";
    EXPECT_NE(generate.err.find("memotool: " + hint), std::string::npos) << generate.err;

    // The handheld user's folder missing on an existing drive C:.
    fs::create_directories(driveC_);
    const Outcome save = Run({"generate", "-n", "1", "-s", "1"});
    EXPECT_EQ(save.status, kExitTrouble);
    EXPECT_NE(
        save.err.find("memotool: " + (driveC_ / "Palm/UserA/ostrel").string() + ": no such folder"),
        std::string::npos)
        << save.err;
    const Outcome check = Run({"check", "C:\\Palm\\UserA\\ostrel\\Ostrel.dat"});
    EXPECT_EQ(check.status, kExitTrouble);
    EXPECT_NE(check.err.find("no such folder"), std::string::npos) << check.err;
    // A path given outside drive C: gets no such hint.
    const Outcome elsewhere = Run({"check", (root_ / "none" / "x.dat").string()});
    EXPECT_EQ(elsewhere.err,
              "memotool: " + (root_ / "none" / "x.dat").string() + ": no such file\n");
}
#endif

// ---------------------------------------------------------------------------
// dump and create

TEST_F(MemoToolProcess, DumpShowsOneEscapedLinePerMemo) {
    Memos memos;
    memos.Add("abc");
    memos.Add("");
    memos.Add("line\r\nnext\tcol\\ \x01\x7f\x80\xe9\xff", -2);
    const fs::path file = root_ / "three.dat";
    memos.Saved(file);
    const Outcome text = Run({"dump", file.string()});
    EXPECT_EQ(text.status, kExitOk);
    EXPECT_EQ(text.out,
              "1\t25090\t3\tabc\n"
              "2\t151\t0\t\n"
              "3\t-2\t21\tline\\r\\nnext\\tcol\\\\ \\x01\\x7f\\x80\\xe9\\xff\n");
    const Outcome tsv = Run({"dump", "--format", "tsv", file.string()});
    EXPECT_EQ(tsv.out, "number\tidentifier\tlength\ttext\n" + text.out);
    const Outcome json = Run({"dump", "--format=json", file.string()});
    EXPECT_EQ(json.status, kExitOk);
    EXPECT_EQ(
        json.out,
        "{\"count\":3,\"memos\":[\n"
        "{\"number\":1,\"identifier\":25090,\"length\":3,\"text\":\"abc\",\"hex\":\"616263\"},\n"
        "{\"number\":2,\"identifier\":151,\"length\":0,\"text\":\"\",\"hex\":\"\"},\n"
        "{\"number\":3,\"identifier\":-2,\"length\":21,\"text\":"
        "\"line\\r\\nnext\\tcol\\\\ \\u0001\\u007f\xe2\x82\xac\xc3\xa9\xc3\xbf\","
        "\"hex\":\"6c696e650d0a6e65787409636f6c5c20017f80e9ff\"}\n"
        "]}\n");
}

// Every byte from 0x80 to 0x9F, one memo each: code page 1252's letters
// there come out as UTF-8, and the five bytes it leaves undefined (which
// stand for the C1 controls) are escaped like any control, never written
// raw, so the listing is UTF-8 a JSON reader takes.
TEST_F(MemoToolProcess, JsonDumpOfBytes80To9FIsUtf8WithTheControlsEscaped) {
    const std::vector<std::pair<int, std::string>> table = {
        {0x80, "\xE2\x82\xAC"}, {0x81, "\\u0081"},      {0x82, "\xE2\x80\x9A"},
        {0x83, "\xC6\x92"},     {0x84, "\xE2\x80\x9E"}, {0x85, "\xE2\x80\xA6"},
        {0x86, "\xE2\x80\xA0"}, {0x87, "\xE2\x80\xA1"}, {0x88, "\xCB\x86"},
        {0x89, "\xE2\x80\xB0"}, {0x8A, "\xC5\xA0"},     {0x8B, "\xE2\x80\xB9"},
        {0x8C, "\xC5\x92"},     {0x8D, "\\u008d"},      {0x8E, "\xC5\xBD"},
        {0x8F, "\\u008f"},      {0x90, "\\u0090"},      {0x91, "\xE2\x80\x98"},
        {0x92, "\xE2\x80\x99"}, {0x93, "\xE2\x80\x9C"}, {0x94, "\xE2\x80\x9D"},
        {0x95, "\xE2\x80\xA2"}, {0x96, "\xE2\x80\x93"}, {0x97, "\xE2\x80\x94"},
        {0x98, "\xCB\x9C"},     {0x99, "\xE2\x84\xA2"}, {0x9A, "\xC5\xA1"},
        {0x9B, "\xE2\x80\xBA"}, {0x9C, "\xC5\x93"},     {0x9D, "\\u009d"},
        {0x9E, "\xC5\xBE"},     {0x9F, "\xC5\xB8"},
    };
    Memos memos;
    for (const auto& [byte, json] : table)
        memos.Add(std::string(1, static_cast<char>(byte)), 151);
    const fs::path file = root_ / "c1.dat";
    memos.Saved(file);
    const Outcome run = Run({"dump", "--format", "json", file.string()});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    std::string expected = "{\"count\":32,\"memos\":[\n";
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char hex[] = "0123456789abcdef";
        const int byte = table[i].first;
        expected += "{\"number\":" + std::to_string(i + 1) +
                    ",\"identifier\":151,\"length\":1,\"text\":\"" + table[i].second +
                    "\",\"hex\":\"" + hex[byte >> 4] + hex[byte & 15] + "\"}" +
                    (i + 1 < table.size() ? ",\n" : "\n");
    }
    expected += "]}\n";
    EXPECT_EQ(run.out, expected);
}

TEST_F(MemoToolProcess, DumpThenCreateGivesBackTheSameBytes) {
    // 10,000 memos with every byte but NUL, lengths 0 to 300; and a file whose
    // identifiers lie outside what ComputeMemoId gives.
    Memos full;
    for (int i = 0; i < MAX_MEMOS; ++i) {
        std::string text;
        for (int k = 0; k < i % 301; ++k)
            text.push_back(static_cast<char>(1 + (i * 7 + k * 13) % 255));
        full.Add(text);
    }
    Memos odd;
    for (const int id : {0, 150, 32599, 32767, -1, -32768, 2595})
        odd.Add("MEMO#0000    ", id);
    struct Case {
        const char* label;
        const Memos& memos;
        std::vector<std::string> createOptions;
    };
    const std::vector<Case> cases = {
        {"10,000 memos", full, {}},
        {"10,000 memos, identifiers kept", full, {"--keep-ids"}},
        {"identifiers outside 151..32598", odd, {"--keep-ids"}},
    };
    for (const Case& c : cases) {
        for (const char* format : {"text", "tsv", "json"}) {
            SCOPED_TRACE(std::string(c.label) + ", " + format);
            const std::string original = c.memos.Saved(root_ / "original.dat");
            DumpTo(root_ / "listing", root_ / "original.dat", format);
            std::vector<std::string> args{"create"};
            args.insert(args.end(), c.createOptions.begin(), c.createOptions.end());
            args.push_back((root_ / "listing").string());
            args.push_back((root_ / "copy.dat").string());
            const Outcome create = Run(args);
            EXPECT_EQ(create.status, kExitOk) << create.err;
            EXPECT_EQ(create.err, "");
            EXPECT_TRUE(ReadFile(root_ / "copy.dat") == original);
        }
    }
}

#ifndef _WIN32  // a POSIX shell pipeline
TEST_F(MemoToolProcess, CreateReadsAListingFromAPipe) {
    Memos memos;
    for (const char* text : {"one", "two\r\n", "three"})
        memos.Add(text);
    const std::string original = memos.Saved(root_ / "a.dat");
    const std::string tool = MEMOTOOL_BINARY;
    const std::string shell = tool + " dump '" + (root_ / "a.dat").string() + "' | grep -v two | " +
                              tool + " create - '" + (root_ / "b.dat").string() + "'";
    ASSERT_EQ(std::system(shell.c_str()), 0);
    Memos expected;
    expected.Add("one");
    expected.Add("three");
    EXPECT_TRUE(ReadFile(root_ / "b.dat") == expected.Saved(root_ / "expected.dat"));
}
#endif

TEST_F(MemoToolProcess, CreateComputesIdentifiersUnlessToldToKeepThem) {
    WriteFile(root_ / "listing.txt", "1\t0\t3\tabc\n2\t2595\t13\tMEMO#0000    \n");
    const Outcome run =
        Run({"create", (root_ / "listing.txt").string(), (root_ / "out.dat").string()});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.err, "memotool: " + (root_ / "listing.txt").string() +
                           ": 1 listed identifier differs from its text and was computed anew; "
                           "--keep-ids keeps them\n");
    Memos expected;
    expected.Add("abc", 25090);
    expected.Add("MEMO#0000    ", 2595);
    EXPECT_TRUE(ReadFile(root_ / "out.dat") == expected.Saved(root_ / "expected.dat"));
}

// A file marked read-only (no write bit; the read-only attribute on Windows)
// is refused by both commands that save, on every system, as Defshift
// refuses a read-only header: the file keeps its bytes and its mark.
TEST_F(MemoToolProcess, AReadOnlyDatabaseIsRefusedAndKept) {
    WriteFile(root_ / "listing.txt", "1\t0\t3\tabc\n");
    WriteFile(root_ / "source.dat", RandomSource(1000, 3));
    const fs::path out = root_ / "out.dat";
    const std::string old = "the old database";
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"create", {"create", (root_ / "listing.txt").string(), out.string()}},
        {"generate",
         {"generate", "-n", "2", "-s", "3", "--source", (root_ / "source.dat").string(), "--out",
          out.string(), "--memo-log", (root_ / "memo.txt").string(), "--id-log",
          (root_ / "ids.txt").string()}},
    };
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (fs::exists(out)) fs::permissions(out, fs::perms::owner_all);
        WriteFile(out, old);
        fs::permissions(out, readOnly);
        const Outcome run = Run(c.args);
        EXPECT_EQ(fs::status(out).permissions() & fs::perms::owner_write, fs::perms::none);
        fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(run.status, kExitTrouble) << run.err;
        EXPECT_NE(run.err.find("memotool: " + out.string() + ": the file is read-only"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFile(out), old);
    }
}

TEST_F(MemoToolProcess, CreateRefusesABadListingAndWritesNothing) {
    const std::string old = kExample;
    struct Case {
        const char* label;
        std::string listing;
        std::vector<std::string> options;
        int status;
        std::string reason;  // after "memotool: <listing>: "
    };
    const std::vector<Case> cases = {
        {"length disagrees",
         "1\t151\t3\tabc\n2\t151\t5\tabc\n",
         {},
         kExitBadListing,
         "line 2: the length says 5 bytes, but the text has 3; nothing was written\n"},
        {"no tabs",
         "1\t151\t3\tabc\nhello\n",
         {},
         kExitBadListing,
         "line 2: expected NUMBER, IDENTIFIER, LENGTH and TEXT"},
        {"bad json",
         "{\"memos\":[\n{\"text\":\"a\"},\n{\"text\":}\n]}",
         {},
         kExitBadListing,
         "line 3: expected a string, found \"}\""},
        {"keep-ids without identifiers",
         "[{\"text\":\"a\",\"identifier\":5},\n{\"hex\":\"62\"}]",
         {"--keep-ids"},
         kExitBadListing,
         "line 2: --keep-ids needs an identifier for every memo"},
        {"keep-ids with an identifier left out",
         "1\t151\t\ta\n2\t\t\tb\n",
         {"--keep-ids"},
         kExitBadListing,
         "line 2: --keep-ids needs an identifier for every memo"},
        {"empty listing",
         "",
         {},
         kExitBadListing,
         "the listing holds no memos; nothing was written (--allow-empty makes an empty "
         "database)\n"},
        {"tsv header alone",
         "number\tidentifier\tlength\ttext\n",
         {},
         kExitBadListing,
         "the listing holds no memos"},
        {"json without memos",
         "{\"count\": 0, \"memos\": []}",
         {},
         kExitBadListing,
         "the listing holds no memos"},
        {"UTF-8 typed into the text format",
         "1\t\t\tCaf\xC3\xA9\n",
         {},
         kExitBadListing,
         "line 1: bytes 4-5 of the text, 0xc3 0xa9, look like UTF-8 for \xC3\xA9; write it as "
         "\\xe9 (code page 1252), or use the json format"},
        {"UTF-16 with half of a surrogate pair",
         "\xFF\xFE"s + "1\0\t\0\t\0\t\0\x3D\xD8\n\0"s,
         {},
         kExitBadListing,
         "line 1: the listing is UTF-16 (it begins with the byte order mark 0xff 0xfe), but it "
         "holds half of a surrogate pair; save it as UTF-8"},
        {"UTF-16 cut in half a character",
         "\xFE\xFF"s + "\0001\0"s,
         {},
         kExitBadListing,
         "line 1: the listing is UTF-16 (it begins with the byte order mark 0xfe 0xff), but it "
         "ends in half a character"},
        // A text in json is UTF-8: a byte that cannot stand where it
        // stands is refused, never taken for a character of its own.
        {"json: a lead byte where a continuation byte must stand",
         "[{\"text\":\"\xC3\xC3\"}]",
         {},
         kExitBadListing,
         "line 1: a string holds bytes that are not UTF-8"},
        {"json: an ASCII byte where a continuation byte must stand",
         "[{\"text\":\"\xE2\x82"
         "A\"}]",
         {},
         kExitBadListing,
         "line 1: a string holds bytes that are not UTF-8"},
        {"json: a character cut short by the string's end",
         "[{\"text\":\"\xC3\"}]",
         {},
         kExitBadListing,
         "line 1: a string holds bytes that are not UTF-8"},
        {"json: a continuation byte alone",
         "[{\"text\":\"\xA9\"}]",
         {},
         kExitBadListing,
         "line 1: a string holds bytes that are not UTF-8"},
        {"json: an overlong form",
         "[{\"text\":\"\xC1\xA9\"}]",
         {},
         kExitBadListing,
         "line 1: a string holds bytes that are not UTF-8"},
        {"json: a surrogate",
         "[{\"text\":\"\xED\xA0\x80\"}]",
         {},
         kExitBadListing,
         "line 1: a string holds bytes that are not UTF-8"},
        {"a line longer than any memo's",
         std::string(kMaxListingLine + 1, 'a'),
         {},
         kExitBadListing,
         "line 1: the line runs on for more than 131100 bytes, more than any memo's line can; is "
         "this a "
         "listing?; nothing was written\n"},
        {"a json string longer than any memo's",
         "[{\"text\": \"" + std::string(kMaxJsonString + 1, 'a'),
         {},
         kExitBadListing,
         "line 1: a string runs on for more than 196634 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(database_, old);
        WriteFile(root_ / "listing", c.listing);
        std::vector<std::string> args{"create"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((root_ / "listing").string());
        args.push_back("C:\\Palm\\UserA\\ostrel\\Ostrel.dat");
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.rfind("memotool: " + (root_ / "listing").string() + ": " + c.reason, 0),
                  0u)
            << run.err;
        EXPECT_TRUE(ReadFile(database_) == old);
        EXPECT_EQ(Entries(database_.parent_path()), std::vector<std::string>{"Ostrel.dat"});
    }
}

// The UTF-16 of a UTF-8 text, with its byte order mark.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out;
    auto unit = [&](unsigned u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    unit(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        unsigned ch = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k)
            ch = ch << 6 |
                 (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        i += static_cast<std::size_t>(extra) + 1;
        if (ch >= 0x10000) {
            unit(0xD800 + ((ch - 0x10000) >> 10));
            unit(0xDC00 + ((ch - 0x10000) & 0x3FF));
        } else {
            unit(ch);
        }
    }
    return out;
}

// Windows PowerShell 5.1's `memotool dump a.dat > set.txt` saves the listing
// as UTF-16 with a byte order mark (and CR LF); create reads it as the UTF-8
// listing of the same characters, whatever the format.
TEST_F(MemoToolProcess, ListingsSavedAsUtf16AreReadAsTheirUtf8) {
    Memos memos;
    for (const char* text : {"Caf\xE9 \x80 \\path\r\n", "\x81\x01\xFF", ""})
        memos.Add(text);
    const std::string original = memos.Saved(root_ / "original.dat");
    for (const char* format : {"text", "tsv", "json"}) {
        std::string listing = DumpTo(root_ / "listing", root_ / "original.dat", format);
        // PowerShell's line ends, and a character beyond the BMP in an
        // ignored json member (a pair of surrogates).
        std::string crlf;
        for (const char c : listing)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (std::string(format) == "json") crlf.insert(1, "\"note\": \"\xF0\x9F\x98\x80\", ");
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(format) + (bigEndian ? ", UTF-16BE" : ", UTF-16LE"));
            WriteFile(root_ / "listing", Utf16(crlf, bigEndian));
            std::error_code ignored;
            fs::remove(root_ / "copy.dat", ignored);
            const Outcome create = Run({"create", "--keep-ids", (root_ / "listing").string(),
                                        (root_ / "copy.dat").string()});
            EXPECT_EQ(create.status, kExitOk) << create.err;
            EXPECT_EQ(create.err, "");
            EXPECT_TRUE(ReadFile(root_ / "copy.dat") == original);
        }
    }
    // Characters of code page 1252 in a json listing's "text" become their bytes.
    WriteFile(root_ / "listing", Utf16("[{\"text\": \"Caf\xC3\xA9 \xE2\x82\xAC\"}]", false));
    const Outcome create =
        Run({"create", (root_ / "listing").string(), (root_ / "copy.dat").string()});
    EXPECT_EQ(create.status, kExitOk) << create.err;
    Memos expected;
    expected.Add("Caf\xE9 \x80");
    EXPECT_TRUE(ReadFile(root_ / "copy.dat") == expected.Saved(root_ / "expected.dat"));
}

TEST_F(MemoToolProcess, CreateTakesHandEditedListings) {
    struct Case {
        const char* label;
        std::string listing;
        std::vector<std::string> options;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"lengths and identifiers left out",
         "1\t\t\tCaf\\xe9\n2\t151\t\tb\\tc\n",
         {},
         {"Caf\xE9", "b\tc"}},
        {"a length given and right", "1\t\t4\tCaf\\xE9\n", {}, {"Caf\xE9"}},
        {"an empty listing allowed", "", {"--allow-empty"}, {}},
        {"an empty json listing allowed", "[]", {"--allow-empty"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(root_ / "listing", c.listing);
        std::vector<std::string> args{"create"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((root_ / "listing").string());
        args.push_back((root_ / "out.dat").string());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        Memos expected;
        for (const std::string& text : c.texts)
            expected.Add(text);
        EXPECT_TRUE(ReadFile(root_ / "out.dat") == expected.Saved(root_ / "expected.dat"));
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define MEMOTOOL_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMOTOOL_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef _WIN32  // ulimit and a POSIX shell
// What the records claim costs nothing: 10,000 records that all name one
// 32,767-byte text make a file of 113 KB, which check, dump and diff read
// within a limit of 64 MB of address space (taking each text apart cost
// 327 MB). Nor does a listing that never ends: reading it stops at its
// first line. (The sanitizers reserve far more than the limit, so not
// under them.)
TEST_F(MemoToolProcess, MemoryStaysBoundedWhateverTheInputClaims) {
#ifdef MEMOTOOL_TEST_UNDER_ASAN
    GTEST_SKIP()
        << "the address sanitizer reserves more address space than the limit this test sets";
#endif
    const fs::path file = root_ / "claims.dat";
    std::string bytes = Bytes({0x10, 0x27});  // 10,000
    const int offset = 2 + 8 * 10000;
    for (int i = 0; i < 10000; ++i) {
        bytes +=
            Bytes({0x97, 0x00, 0xFF, 0x7F, offset & 0xFF, (offset >> 8) & 0xFF, offset >> 16, 0});
    }
    bytes += std::string(32767, 'A') + '\0';
    WriteFile(file, bytes);
    const auto limited = [&](const std::string& line) {
        const std::string command = "ulimit -v 65536 && exec '" + std::string(MEMOTOOL_BINARY) +
                                    "' " + line + " > /dev/null 2> '" + (root_ / "err").string() +
                                    "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string q = "'" + file.string() + "'";
    struct Case {
        std::string line;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"check " + q, kExitOk, ""},
        {"dump " + q, kExitOk, ""},
        {"diff " + q + " " + q, kExitOk, ""},
        {"create - '" + (root_ / "out.dat").string() + "' < /dev/zero", kExitBadListing,
         "memotool: -: line 1: the line runs on for more than 131100 bytes"},
        // A device named as the listing is no file at all: refused unread.
        {"create /dev/zero '" + (root_ / "out.dat").string() + "'", kExitTrouble,
         "memotool: /dev/zero: not a regular file; not used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(limited(c.line), c.status) << ReadFile(root_ / "err");
        EXPECT_EQ(ReadFile(root_ / "err").rfind(c.err, 0), 0u) << ReadFile(root_ / "err");
    }
    EXPECT_FALSE(fs::exists(root_ / "out.dat"));
}
#endif

// ---------------------------------------------------------------------------
// check and dump on damaged files

TEST_F(MemoToolProcess, CheckTellsSoundDamagedAndUnreadable) {
    const fs::path file = root_ / "memo.dat";
    struct Case {
        const char* label;
        std::string bytes;  // "-" for no file
        int status;
        std::string out;
        std::string err;
    };
    const std::string at = file.string() + ": ";
    const std::vector<Case> cases = {
        {"sound", kExample, kExitOk, at + "2 memos, sound\n", ""},
        {"empty database", Bytes({0, 0}), kExitOk, at + "0 memos, sound\n", ""},
        {"identifier that does not match", Patched(kExample, 2, Bytes({0x00, 0x01})), kExitOk,
         at + "warning: memo 1 has the identifier 256, but its text gives 25090\n" + at +
             "2 memos, sound; 1 identifier does not match the text\n",
         ""},
        {"empty file", "", kExitDamaged,
         at + "damaged: the file is empty\n" + at + "0 memos before the damage are readable\n", ""},
        {"negative count", Bytes({0xFF, 0xFF}), kExitDamaged,
         at + "damaged: the memo count is -1; a file holds 0 to 10000\n" + at +
             "0 memos before the damage are readable\n",
         ""},
        {"length with its top bit set", Patched(kExample, 12, Bytes({0x00, 0x80})), kExitDamaged,
         at + "damaged: index record 2 of 2: text length 0x8000 has its top bit set\n" + at +
             "1 memo before the damage is readable\n",
         ""},
        {"length that disagrees with its text",
         Bytes({1, 0, 0x97, 0, 3, 0, 10, 0, 0, 0, 0, 0, 0, 0}), kExitDamaged,
         at +
             "damaged: index record 1 of 1: the length says 3 bytes, but the text at offset 10 "
             "ends after 0 "
             "(a NUL)\n" +
             at + "0 memos before the damage are readable\n",
         ""},
        {"second memo shorter than its length", Patched(kExample, 12, Bytes({0x01})) + '\0',
         kExitDamaged,
         at +
             "damaged: index record 2 of 2: the length says 1 bytes, but the text at offset 22 "
             "ends after 0 "
             "(a NUL)\n" +
             at + "1 memo before the damage is readable\n",
         ""},
        {"text without its NUL", Patched(kExample, 21, "d"), kExitDamaged,
         at + "damaged: index record 1 of 2: text at offset 18 has no NUL after its 3 bytes\n" +
             at + "0 memos before the damage are readable\n",
         ""},
        {"count larger than the index", Patched(kExample, 0, Bytes({0x03})), kExitDamaged,
         at +
             "damaged: the file ends inside the index, at index record 3 of 3 (the file has 23 "
             "bytes)\n" +
             at + "2 memos before the damage are readable\n",
         ""},
        {"no file", "-", kExitTrouble, "", "memotool: " + at + "no such file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(file);
        if (c.bytes != "-") WriteFile(file, c.bytes);
        const Outcome run = Run({"check", file.string()});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
#ifndef _WIN32  // a named pipe in a folder is a POSIX fact
    mkfifo((root_ / "pipe").c_str(), 0600);
    const Outcome pipe = Run({"check", (root_ / "pipe").string()});
    EXPECT_EQ(pipe.status, kExitTrouble);
    EXPECT_EQ(pipe.err, "memotool: " + (root_ / "pipe").string() + ": is not a regular file\n");
#endif
    const Outcome folder = Run({"check", root_.string()});
    EXPECT_EQ(folder.status, kExitTrouble);
    EXPECT_EQ(folder.err, "memotool: " + root_.string() + ": is a folder, not a memo database\n");
    // A file the program may not open: locked out by its permissions on
    // POSIX (not for root, who passes them), held open without sharing by
    // another program on Windows. The reason's words are the system's.
    WriteFile(file, kExample);
#ifdef _WIN32
    HANDLE holder = CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const Outcome locked = Run({"check", file.string()});
    CloseHandle(holder);
    EXPECT_EQ(locked.status, kExitTrouble);
    EXPECT_EQ(locked.err.rfind("memotool: " + file.string() + ": ", 0), 0u) << locked.err;
    EXPECT_EQ(locked.out, "");
#else
    if (geteuid() != 0) {
        fs::permissions(file, fs::perms::none);
        const Outcome locked = Run({"check", file.string()});
        EXPECT_EQ(locked.status, kExitTrouble);
        EXPECT_NE(locked.err.find("cannot open"), std::string::npos) << locked.err;
    }
#endif
}

TEST_F(MemoToolProcess, DumpOfADamagedFileListsTheMemosBeforeTheDamage) {
    const fs::path file = root_ / "memo.dat";
    WriteFile(file, Patched(kExample, 12, Bytes({0x00, 0x80})));
    const Outcome text = Run({"dump", file.string()});
    EXPECT_EQ(text.status, kExitDamaged);
    EXPECT_EQ(text.out, "1\t25090\t3\tabc\n");
    EXPECT_EQ(text.err, "memotool: " + file.string() +
                            ": index record 2 of 2: text length 0x8000 has its top bit set\n"
                            "memotool: " +
                            file.string() + ": damaged; the memo before the damage is listed\n");
    // The json listing stays whole, so it can still be read back.
    const Outcome json = Run({"dump", "-f", "json", file.string()});
    EXPECT_EQ(json.status, kExitDamaged);
    std::vector<ListedMemo> memos;
    std::string reason;
    ASSERT_TRUE(ParseListing(json.out, memos, reason)) << reason;
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0].text, "abc");
}

#ifndef _WIN32  // /dev/full and a POSIX shell
TEST_F(MemoToolProcess, OutputThatCannotBeWrittenIsTrouble) {
    WriteFile(root_ / "memo.dat", kExample);
    for (const char* command : {"dump", "check"}) {
        SCOPED_TRACE(command);
        const std::string shell = std::string(MEMOTOOL_BINARY) + " " + command + " '" +
                                  (root_ / "memo.dat").string() + "' > /dev/full 2> '" +
                                  (root_ / "err").string() + "'";
        const int status = std::system(shell.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kExitTrouble);
        EXPECT_EQ(ReadFile(root_ / "err"),
                  "memotool: standard output: cannot write: No space left on device\n");
    }
}
#endif

// ---------------------------------------------------------------------------
// diff

TEST_F(MemoToolProcess, DiffComparesMemosAsTextsWithIdentifiers) {
    auto file = [&](const char* name, std::vector<std::pair<std::string, int>> memos) {
        Memos m;
        for (const auto& [text, id] : memos)
            id < 0 ? m.Add(text) : m.Add(text, id);
        m.Saved(root_ / name);
        return (root_ / name).string();
    };
    const std::string a = file("a.dat", {{"one", -1}, {"two", -1}, {"three", -1}});
    struct Case {
        const char* label;
        std::string b;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"same", file("same.dat", {{"one", -1}, {"two", -1}, {"three", -1}}), kExitOk,
         "same: 3 memos\n"},
        {"reordered", file("reordered.dat", {{"three", -1}, {"one", -1}, {"two", -1}}), kExitOk,
         "same: 3 memos, in another order\n"},
        {"one changed", file("changed.dat", {{"one", -1}, {"TWO", -1}, {"three", -1}}),
         kExitDifferent,
         "< 2\t30491\t3\ttwo\n> 2\t22299\t3\tTWO\n1 changed, 0 only in A, 0 only in B (A has 3 "
         "memos, B has 3 memos)\n"},
        {"one missing", file("missing.dat", {{"one", -1}, {"three", -1}}), kExitDifferent,
         "< 2\t30491\t3\ttwo\n0 changed, 1 only in A, 0 only in B (A has 3 memos, B has 2 "
         "memos)\n"},
        {"one extra at the end",
         file("extra.dat", {{"one", -1}, {"two", -1}, {"three", -1}, {"four", -1}}), kExitDifferent,
         "> 4\t7443\t4\tfour\n0 changed, 0 only in A, 1 only in B (A has 3 memos, B has 4 "
         "memos)\n"},
        {"same text, other identifier", file("id.dat", {{"one", -1}, {"two", 5}, {"three", -1}}),
         kExitDifferent,
         "< 2\t30491\t3\ttwo\n> 2\t5\t3\ttwo\n1 changed, 0 only in A, 0 only in B (A has 3 memos, "
         "B has 3 memos)\n"},
        {"a memo twice", file("twice.dat", {{"one", -1}, {"two", -1}, {"three", -1}, {"one", -1}}),
         kExitDifferent,
         "> 4\t28170\t3\tone\n0 changed, 0 only in A, 1 only in B (A has 3 memos, B has 4 "
         "memos)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome run = Run({"diff", a, c.b});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(MemoToolProcess, DiffOfADamagedOrMissingFileIsTrouble) {
    WriteFile(root_ / "a.dat", kExample);
    WriteFile(root_ / "damaged.dat", Patched(kExample, 21, "d"));
    const Outcome damaged =
        Run({"diff", (root_ / "a.dat").string(), (root_ / "damaged.dat").string()});
    EXPECT_EQ(damaged.status, kExitTrouble);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("damaged.dat: index record 1 of 2"), std::string::npos)
        << damaged.err;
    const Outcome missing =
        Run({"diff", (root_ / "none.dat").string(), (root_ / "a.dat").string()});
    EXPECT_EQ(missing.status, kExitTrouble);
    EXPECT_EQ(missing.err, "memotool: " + (root_ / "none.dat").string() + ": no such file\n");
}

// ---------------------------------------------------------------------------
// paths with any name

// Every command takes its files in folders with spaces, letters of code page
// 1252, letters outside it, and (on Windows the point, elsewhere harmless) a
// path longer than 260 characters; files land at exactly those names, and
// every message names them without loss. Arguments reach the program as
// UTF-8 from the wide command line on Windows (through the ANSI code page Ő
// would become O and Δ a '?'). Where drive C: is a folder of the program's
// (not on Windows), the memo database at its fixed path is found through a
// QUILLET_DRIVE_C with such a name too.
TEST_F(MemoToolProcess, EveryCommandTakesPathsWithAnyName) {
    for (const fs::path& folder : test_support::MakeFoldersWithAnyName(root_)) {
        const std::string at = Utf8Of(folder);
        SCOPED_TRACE(at);
        const auto in = [&](const char* name) { return at + "/" + name; };
        const auto file = [&](const char* name) { return test_support::Reachable(folder / name); };
        WriteFile(file("random.dat"), RandomSource(5000, 11));
        WriteFile(file("listing.txt"), "1\t25090\t3\tabc\n2\t151\t0\t\n");

        const Outcome create = Run({"create", in("listing.txt"), in("made.dat")});
        EXPECT_EQ(create.status, kExitOk) << create.err;
        EXPECT_TRUE(ReadFile(file("made.dat")) == kExample);
        const Outcome dump = Run({"dump", in("made.dat")});
        EXPECT_EQ(dump.status, kExitOk) << dump.err;
        EXPECT_EQ(dump.out, "1\t25090\t3\tabc\n2\t151\t0\t\n");
        const Outcome check = Run({"check", in("made.dat")});
        EXPECT_EQ(check.out, in("made.dat") + ": 2 memos, sound\n");

        const Outcome generate =
            Run({"generate", "-n", "5", "-s", "3", "--source", in("random.dat"), "--out",
                 in("out.dat"), "--memo-log", in("memo.txt"), "--id-log", in("ids.tst")});
        EXPECT_EQ(generate.status, kExitOk) << generate.err;
        EXPECT_EQ(generate.out, in("out.dat") + ": 5 memos saved (5 generated, 0 left out)\n");
        const std::string memoLog = ReadFile(file("memo.txt"));
        EXPECT_EQ(std::count(memoLog.begin(), memoLog.end(), '\n'), 5) << memoLog;
        EXPECT_FALSE(ReadFile(file("ids.tst")).empty());
        const Outcome diff = Run({"diff", in("made.dat"), in("made.dat")});
        EXPECT_EQ(diff.status, kExitOk) << diff.err;
        EXPECT_EQ(diff.out, "same: 2 memos\n");

        // A missing file is named as given.
        const Outcome missing = Run({"dump", in("none.dat")});
        EXPECT_EQ(missing.err, "memotool: " + in("none.dat") + ": no such file\n");
    }
}

TEST_F(MemoToolProcess, TheWorkingFolderAndDriveCMayHaveAnyName) {
    for (const std::string& name : test_support::FolderNames()) {
        SCOPED_TRACE(name);
        const fs::path folder = root_ / FileSystemPath(name);
        const fs::path drive = folder / "drive_c";
        fs::create_directories(drive / "Palm/UserA/ostrel");
        WriteFile(folder / "random.dat", RandomSource(5000, 5));
        test_support::ProcessRequest request;
        request.args = {MEMOTOOL_BINARY, "generate", "-n", "4", "-s", "2"};
        request.workingFolder = folder;
        request.outputFolder = root_;
        if (!SystemHasDriveLetters()) {
            request.environment = {{"QUILLET_DRIVE_C", Utf8Of(drive)}};
        } else {
            // Drive C: is the system's own here, at a fixed path: only the
            // working folder's name is at stake.
            request.args.insert(request.args.end(), {"--out", Utf8Of(folder / "Ostrel.dat"),
                                                     "--memo-log", Utf8Of(folder / "memoout.txt"),
                                                     "--id-log", Utf8Of(folder / "hashout.tst")});
        }
        const Outcome run = test_support::RunProcess(request);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        const fs::path database = SystemHasDriveLetters() ? folder / "Ostrel.dat"
                                                          : drive / "Palm/UserA/ostrel/Ostrel.dat";
        EXPECT_EQ(run.out, Utf8Of(database) + ": 4 memos saved (4 generated, 0 left out)\n");
        // Read back by its fixed path where drive C: is mapped.
        request.args = {
            MEMOTOOL_BINARY, "check",
            SystemHasDriveLetters() ? Utf8Of(database) : "C:\\Palm\\UserA\\ostrel\\Ostrel.dat"};
        const Outcome check = test_support::RunProcess(request);
        EXPECT_EQ(check.out, Utf8Of(database) + ": 4 memos, sound\n") << check.err;
    }
}

// ---------------------------------------------------------------------------
// the command line

TEST_F(MemoToolProcess, HelpAndUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // a part of it
        std::string err;  // a part of it
    };
    const std::vector<Case> cases = {
        {{"--help"}, kExitOk, "usage: memotool COMMAND", ""},
        {{"dump", "--help"}, kExitOk, "create [--keep-ids] [--allow-empty] LISTING OUT", ""},
        {{},
         kExitTrouble,
         "",
         "memotool: no command given\nusage: memotool generate|dump|check|create|diff"},
        {{"frob"}, kExitTrouble, "", "memotool: frob: unknown command\nusage:"},
        {{"dump"}, kExitTrouble, "", "memotool: dump: takes one file name, not 0\nusage:"},
        {{"diff", "a"}, kExitTrouble, "", "memotool: diff: takes two file names, not 1\n"},
        {{"dump", "--format", "xml", "f"},
         kExitTrouble,
         "",
         "--format xml: the formats are text, json and tsv"},
        {{"check", "--keep-ids", "f"}, kExitTrouble, "", "--keep-ids: unknown option for check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        }
    }
}

#ifndef _WIN32  // the README is read where the sources are: a POSIX path
// A script's author reads the statuses in either place: the README's
// memotool section shows the block that --help prints, line for line.
TEST_F(MemoToolProcess, TheReadmeListsTheStatusesAsHelpDoes) {
    const auto statusBlock = [](const std::string& text, const std::string& indent) {
        std::vector<std::string> lines;
        std::size_t at = text.find(indent + "Exit status:\n");
        if (at == std::string::npos) return lines;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            if (line.empty()) break;
            lines.push_back(line.substr(std::min(indent.size(), line.size())));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return lines;
    };
    const Outcome help = Run({"--help"});
    const std::vector<std::string> fromHelp = statusBlock(help.out, "");
    std::string readme = ReadFile(MEMOTOOL_README);
    readme = readme.substr(readme.find("\n## memotool\n"));
    const std::vector<std::string> fromReadme = statusBlock(readme, "    ");
    ASSERT_GE(fromHelp.size(), 11u) << help.out;  // the heading and 0 to 9
    EXPECT_EQ(fromReadme, fromHelp);
    for (int status = 0; status <= kExitSavedNotReported; ++status) {
        const std::string start = "  " + std::to_string(status) + "  ";
        EXPECT_TRUE(std::any_of(fromHelp.begin(), fromHelp.end(),
                                [&](const std::string& line) { return line.rfind(start, 0) == 0; }))
            << "status " << status;
    }
}
#endif

}  // namespace
