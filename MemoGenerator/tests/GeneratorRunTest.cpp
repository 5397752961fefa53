// A whole Fill In Data run on real files in a temporary folder: the memos it
// puts in the table, the exact bytes of both logs, and every way it refuses.
#include "MemoStore.h"
#include "TestMemoGenerator.h"
#include "TestMemoRun.h"

#include "GeneratorTestFiles.h"
#include "GuardedOpen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace std::string_literals;

namespace {

// n printable characters, no CR and no NUL, the same for the same seed.
std::string Characters(std::size_t n, unsigned seed = 1) {
    // Only the 94 characters from '!' to '~' are produced, so the source never holds a CR or NUL.
    // CR LF translation then changes nothing, and the characters read equal the bytes written, so
    // tests can compare memo texts against substrings of this string.
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is fully defined and the same
        // seed always gives the same characters. (seed >> 16) % 94 lies in 0..93, which lands on
        // '!' (33) through '~' (126).
        seed = seed * 1103515245u + 12345u;
        out.push_back(static_cast<char>('!' + (seed >> 16) % 94));
    }
    return out;
}

std::string Prefix(int i) {
    char prefix[32];
    // printf's "%.4d" is an independent reference for the generator's hand-made prefix: 7 gives
    // "MEMO#0007    ", and 12345 keeps all five digits as "MEMO#12345    ".
    std::snprintf(prefix, sizeof prefix, "MEMO#%.4d    ", i);
    return prefix;
}

// Each test gets three paths inside the fixture's temporary folder, a heap-held table of
// MAX_MEMOS-sized slots, the count the run advances, and the slot numbers onKept reported in
// order.
class GeneratorRunTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The names match the program's own files, but tests hand these paths to Open directly, so
        // no drive mapping takes part.
        source_ = PathOf("random.dat");
        idLog_ = PathOf("hashout.tst");
        memoLog_ = PathOf("memoout.txt");
    }

    // What the view's handler does after the dialog's OK: open, check, empty
    // the table, generate, close. Returns the first failure.
    FileStatus Fill(const FillParameters& params) {
        TestMemoRun run;
        FileStatus status = run.Open(source_, idLog_, memoLog_);
        if (status) {
            status = run.Prepare(params);
        }
        if (status) {
            // The table is emptied only after Prepare has accepted the run, as the window's
            // handler does. A refused run therefore leaves earlier memos in place, which
            // ExpectTwoMemosUnchanged checks.
            FreeMemoTexts(*table_);
            ResetMemoTable(*table_);
            count_ = 0;
            shown_.clear();
            // The callback checks Generate's promise that slot k is already filled and count not
            // yet advanced when onKept(k) is called.
            status = run.Generate(*table_, count_, [this](int k) {
                // The slot is filled and the count not yet advanced.
                EXPECT_EQ(k, count_);
                EXPECT_NE(GetMemoText(*table_, k), nullptr);
                shown_.push_back(k);
            });
        }
        // Close runs whether or not the run failed, as in the handler. Failed log writes surface
        // only here, so a run that generated everything can still fail.
        const FileStatus closed = run.Close();
        // A failure before Close wins. Otherwise Close's own status is returned, which
        // FailedLogWriteIsReportedButMemosStay relies on.
        return status ? closed : status;
    }

    // Two memos that a refused run must leave alone.
    void PutTwoMemos() {
        // The refusal tests call this with count_ at 0, so they expect exactly slots 0 and 1
        // filled and slot 2 empty.
        AppendMemo("keep me", ComputeMemoId("keep me"), count_, *table_);
        AppendMemo("and me", ComputeMemoId("and me"), count_, *table_);
    }

    void ExpectTwoMemosUnchanged() {
        EXPECT_EQ(count_, 2);
        EXPECT_STREQ(GetMemoText(*table_, 0), "keep me");
        EXPECT_STREQ(GetMemoText(*table_, 1), "and me");
        EXPECT_EQ(GetMemoText(*table_, 2), nullptr);
    }

    void ExpectLogsEmpty() {
        // The logs must exist as well as be empty: Open creates or empties both even when the run
        // then stops.
        EXPECT_TRUE(std::filesystem::exists(idLog_));
        EXPECT_TRUE(std::filesystem::exists(memoLog_));
        EXPECT_EQ(ReadBytes(idLog_), "");
        EXPECT_EQ(ReadBytes(memoLog_), "");
    }

    std::string Text(int k) const {
        const char* text = GetMemoText(*table_, k);
        // A placeholder stands in for an empty slot, because building a std::string from a null
        // pointer is undefined.
        return text != nullptr ? text : "<empty slot>";
    }

    std::string source_, idLog_, memoLog_;
    std::unique_ptr<MemoTable> table_ = std::make_unique<MemoTable>();
    int count_ = 0;
    std::vector<int> shown_;
};

TEST_F(GeneratorRunTest, DefaultsGenerate200MemosOf133Characters) {
    // The defaults take 200 x 120 = 24000 characters, so the source is read to its last byte.
    const std::string characters = Characters(24000);  // exactly what the run takes
    WriteBytes(source_, characters);
    ASSERT_TRUE(Fill(FillParameters{}));

    ASSERT_EQ(count_, 200);
    std::string memoLog, idLog;
    for (int i = 0; i < 200; ++i) {
        // With D = 0 nothing is left out, so memo i takes characters i*120 through i*120+119.
        const std::string text =
            Prefix(i) + characters.substr(static_cast<std::size_t>(i) * 120, 120);
        ASSERT_EQ(Text(i), text);
        // A 13-character prefix plus 120 characters makes 133.
        EXPECT_EQ(text.size(), 133u);
        EXPECT_EQ((*table_)[static_cast<std::size_t>(i)].id,
                  static_cast<int16_t>(ComputeMemoId(text.c_str())));
        // Each memo log line is the text, a tab and an LF, which the writer puts on disk as CR LF.
        memoLog += text + "\t\r\n";
        idLog += std::to_string(i) + "\t" + std::to_string(ComputeMemoId(text.c_str())) + "\r\n";
        EXPECT_EQ(shown_[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(ReadBytes(memoLog_), memoLog);
    EXPECT_EQ(ReadBytes(idLog_), idLog);
}

TEST_F(GeneratorRunTest, GoldenBytesOfBothLogs) {
    // Four memos of two characters, memo 2 left out; the CR LF after "ab"
    // reaches memo 1 as a single LF.
    WriteBytes(source_, "ab\r\ncdefgh");
    // With N = 4, S = 2, D = 2 the window is 4-2 = 2 <= i < 2 + 2/2 = 3, so memo 2 is left out.
    // The nine characters a b LF c d e f g h give memo 0 "ab", memo 1 "\nc", memo 2 "de" (read,
    // then dropped) and memo 3 "fg"; "h" is never taken.
    ASSERT_TRUE(Fill({4, 2, 2}));

    EXPECT_EQ(ReadBytes(memoLog_),
              "MEMO#0000    ab\t\r\n"
              "MEMO#0001    \r\nc\t\r\n"
              "MEMO#0003    fg\t\r\n");
    // The identifier log names memo number i, so the third kept memo appears as 3 while the table
    // holds it in slot 2.
    EXPECT_EQ(ReadBytes(idLog_),
              "0\t27457\r\n"
              "1\t216\r\n"
              "3\t27719\r\n");
    ASSERT_EQ(count_, 3);
    EXPECT_EQ(Text(1), "MEMO#0001    \nc");
    EXPECT_EQ(Text(2), "MEMO#0003    fg");
    EXPECT_EQ((*table_)[0].id, 27457);
    EXPECT_EQ((*table_)[1].id, 216);
    EXPECT_EQ((*table_)[2].id, 27719);
}

TEST_F(GeneratorRunTest, LineFeedInTheSourceSplitsTheMemoLogLine) {
    WriteBytes(source_, "x\r\ny");
    // The three characters read are x, LF, y; the LF inside the text goes back to disk as CR LF in
    // the memo log.
    ASSERT_TRUE(Fill({1, 3, 0}));
    EXPECT_EQ(Text(0), "MEMO#0000    x\ny");
    EXPECT_EQ(ReadBytes(memoLog_), "MEMO#0000    x\r\ny\t\r\n");
    EXPECT_EQ(ReadBytes(idLog_),
              "0\t" + std::to_string(ComputeMemoId("MEMO#0000    x\ny")) + "\r\n");
}

TEST_F(GeneratorRunTest, SizeZeroGivesThePrefixAlone) {
    // S = 0 needs 0 characters, so Prepare reads nothing and accepts an empty file.
    WriteBytes(source_, "");  // nothing is needed, so an empty source will do
    ASSERT_TRUE(Fill({1, 0, 0}));
    EXPECT_EQ(Text(0), "MEMO#0000    ");
    EXPECT_EQ((*table_)[0].id, 2595);
    EXPECT_EQ(ReadBytes(memoLog_), "MEMO#0000    \t\r\n");
    EXPECT_EQ(ReadBytes(idLog_), "0\t2595\r\n");
}

// The limit refuses 50000 or more: 249 x 200 = 49800 passes, 250 x 200 = 50000 fails, 10000 x 5 =
// 50000 fails, and 10000 x 4 = 40000 passes.
TEST_F(GeneratorRunTest, CharacterLimitAtTheBoundaries) {
    const struct {
        int n, s;
        bool accepted;
    } cases[] = {
        {249, 200, true},
        {250, 200, false},
        {10000, 5, false},
        {10000, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.s));
        WriteBytes(source_,
                   Characters(static_cast<std::size_t>(c.n) * static_cast<std::size_t>(c.s)));
        FreeMemoTexts(*table_);
        ResetMemoTable(*table_);
        count_ = 0;
        // TooManyCharacters is checked in Prepare, before Fill empties the table, so every refused
        // case must find the two memos still there.
        PutTwoMemos();
        const FileStatus status = Fill({c.n, c.s, 0});
        if (c.accepted) {
            EXPECT_TRUE(status) << status.message;
            EXPECT_EQ(count_, c.n);
        } else {
            EXPECT_EQ(status.message, TOO_MANY_CHARACTERS_MESSAGE);
            ExpectTwoMemosUnchanged();
            ExpectLogsEmpty();
        }
    }
}

TEST_F(GeneratorRunTest, EqualRunsGiveEqualMemos) {
    // 120 x 25 = 3000 characters are taken, all from the first part. With D = 7, memos 113..115
    // are left out and 117 are kept.
    WriteBytes(source_, Characters(3000, 7) + "\r\n" + Characters(100, 9));
    ASSERT_TRUE(Fill({120, 25, 7}));
    std::vector<std::pair<std::string, int16_t>> first;
    for (int k = 0; k < count_; ++k) {
        first.emplace_back(Text(k), (*table_)[static_cast<std::size_t>(k)].id);
    }
    const std::string firstMemoLog = ReadBytes(memoLog_);
    const std::string firstIdLog = ReadBytes(idLog_);

    // The second run reopens the source from its start and empties both logs again, so equal
    // results show that no state carries over between runs.
    ASSERT_TRUE(Fill({120, 25, 7}));
    ASSERT_EQ(count_, static_cast<int>(first.size()));
    for (int k = 0; k < count_; ++k) {
        EXPECT_EQ(Text(k), first[static_cast<std::size_t>(k)].first);
        EXPECT_EQ((*table_)[static_cast<std::size_t>(k)].id,
                  first[static_cast<std::size_t>(k)].second);
    }
    EXPECT_EQ(ReadBytes(memoLog_), firstMemoLog);
    EXPECT_EQ(ReadBytes(idLog_), firstIdLog);
}

TEST_F(GeneratorRunTest, ShortSourceIsRefusedAndChangesNothing) {
    WriteBytes(source_, Characters(100));
    PutTwoMemos();
    TestMemoRun run;
    ASSERT_TRUE(run.Open(source_, idLog_, memoLog_));
    // 10 x 20 = 200 characters are needed against 100 held. The reason is built from those three
    // numbers and the source's path.
    const FileStatus status = run.Prepare({10, 20, 0});
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message, source_ +
                                  ": too short: it holds 100 characters, and 10 memos of 20 "
                                  "characters need 200.");
    // A handler that went on anyway still gets nothing generated.
    EXPECT_FALSE(run.Generate(*table_, count_, nullptr));
    // Nothing was written to the logs, so Close has no failure to report.
    EXPECT_TRUE(run.Close());
    ExpectTwoMemosUnchanged();
    ExpectLogsEmpty();
}

TEST_F(GeneratorRunTest, SourceIsCountedAfterCrLfTranslation) {
    std::string lines;
    for (int i = 0; i < 100; ++i) {
        lines += "\r\n";
    }
    // Each CR LF reads as one LF, so the reader sees 100 characters. 101 is refused, and 100 gives
    // a text of 100 line feeds.
    WriteBytes(source_, lines);  // 200 bytes, 100 characters
    const FileStatus refused = Fill({1, 101, 0});
    EXPECT_NE(refused.message.find("it holds 100 characters"), std::string::npos)
        << refused.message;

    ASSERT_TRUE(Fill({1, 100, 0}));
    EXPECT_EQ(Text(0), Prefix(0) + std::string(100, '\n'));
}

TEST_F(GeneratorRunTest, MissingSourceIsReportedAndLogsAreEmptied) {
    WriteBytes(idLog_, "old ids\r\n");
    WriteBytes(memoLog_, "old memos\r\n");
    PutTwoMemos();
    TestMemoRun run;
    // Open still tries both logs after the source fails, so they are created or emptied;
    // ExpectLogsEmpty confirms this below.
    const FileStatus opened = run.Open(source_, idLog_, memoLog_);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.message.find(source_ + ": cannot open for reading"), std::string::npos)
        << opened.message;
    // Prepare returns the failure kept from Open unchanged instead of reading anything.
    EXPECT_EQ(run.Prepare({1, 0, 0}).message, opened.message);
    EXPECT_FALSE(run.Generate(*table_, count_, nullptr));
    EXPECT_TRUE(run.Close());
    ExpectTwoMemosUnchanged();
    ExpectLogsEmpty();
}

TEST_F(GeneratorRunTest, EveryFileThatCannotOpenIsNamed) {
    // The folder does not exist, so creating the memo log fails while the identifier log opens.
    memoLog_ = PathOf("no-such-folder/memoout.txt");
    TestMemoRun run;
    const FileStatus opened = run.Open(source_, idLog_, memoLog_);
    EXPECT_FALSE(opened);
    // Reasons are gathered in the order source, identifier log, memo log, one per line. The
    // source's reason therefore starts the message and the memo log's follows a newline.
    EXPECT_EQ(opened.message.find(source_ + ": cannot open for reading"), 0u) << opened.message;
    EXPECT_NE(opened.message.find("\n" + memoLog_ + ": cannot create"), std::string::npos)
        << opened.message;
    EXPECT_FALSE(run.Prepare({0, 0, 0}));
}

TEST_F(GeneratorRunTest, CancelLeavesBothLogsEmpty) {
    WriteBytes(source_, Characters(10));
    WriteBytes(idLog_, "old ids\r\n");
    WriteBytes(memoLog_, "old memos\r\n");
    TestMemoRun run;
    ASSERT_TRUE(run.Open(source_, idLog_, memoLog_));
    // Open followed straight by Close is the cancel path: the logs are emptied, and the source is
    // only read, never changed.
    EXPECT_TRUE(run.Close());
    ExpectLogsEmpty();
    EXPECT_EQ(ReadBytes(source_), Characters(10));
}

TEST_F(GeneratorRunTest, NoMemosLeavesTableAndLogsEmpty) {
    WriteBytes(source_, "");
    PutTwoMemos();
    // N = 0 needs no characters and keeps no memos. The helper still empties the table after
    // Prepare accepts, so the two old memos go.
    ASSERT_TRUE(Fill({0, 120, 0}));
    EXPECT_EQ(count_, 0);
    EXPECT_EQ(GetMemoText(*table_, 0), nullptr);
    ExpectLogsEmpty();
}

TEST_F(GeneratorRunTest, ParametersOutsideTheDialogRangesAreRefused) {
    WriteBytes(source_, Characters(20000));
    // Each case breaks exactly one field's range by one step, below the minimum or above the
    // maximum.
    const FillParameters cases[] = {
        {-1, 0, 0}, {10001, 0, 0}, {1, -1, 0}, {1, 201, 0}, {1, 1, -1}, {1, 1, 1001},
    };
    for (const auto& params : cases) {
        const FileStatus status = Fill(params);
        EXPECT_NE(status.message.find("must lie between"), std::string::npos)
            << params.numMemos << " " << params.memoSize << " " << params.numDiffs;
    }
    // 10000 x 0 takes no characters. D = 1000 leaves out memos 9000..9499, so 9500 are kept.
    EXPECT_TRUE(Fill({MAX_NUM_MEMOS, 0, MAX_NUM_DIFFS}));
    EXPECT_TRUE(Fill({1, MAX_MEMO_SIZE, 0}));
}

TEST_F(GeneratorRunTest, GenerateRunsOnceAndOnlyWhereTheMemosFit) {
    WriteBytes(source_, Characters(10));
    TestMemoRun run;
    ASSERT_TRUE(run.Open(source_, idLog_, memoLog_));
    ASSERT_TRUE(run.Prepare({2, 1, 0}));
    EXPECT_FALSE(run.Prepare({2, 1, 0}));

    int nearlyFull = MAX_MEMOS - 1;
    // KeptMemoCount(2, 0) = 2 exceeds MAX_MEMOS - (MAX_MEMOS - 1) = 1, so Generate refuses before
    // clearing prepared_. That is why the call below still succeeds.
    EXPECT_FALSE(run.Generate(*table_, nearlyFull, nullptr));
    EXPECT_EQ(nearlyFull, MAX_MEMOS - 1);
    EXPECT_EQ(GetMemoText(*table_, MAX_MEMOS - 1), nullptr);

    EXPECT_TRUE(run.Generate(*table_, count_, nullptr));
    EXPECT_EQ(count_, 2);
    // A successful Generate clears prepared_, so a second call is refused and count stays at 2.
    EXPECT_FALSE(run.Generate(*table_, count_, nullptr));
    EXPECT_EQ(count_, 2);
    EXPECT_TRUE(run.Close());
}

#ifndef _WIN32
TEST_F(GeneratorRunTest, FailedLogWriteIsReportedButMemosStay) {
    WriteBytes(source_, Characters(50));
    FileStatus status;
    {
        // Room for the identifier log (10 short lines) but not for the memo
        // log (10 lines of 21 bytes): the disk fills up while it is written.
        const FileSizeLimit full(128);
        // Each memo log line is 13 + 5 + 3 = 21 bytes on disk, 210 for ten lines, so the memo log
        // outgrows the 128-byte cap inside this block.
        status = Fill({10, 5, 0});
    }
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find(memoLog_ + ": cannot write"), std::string::npos)
        << status.message;
    // A failed log write does not stop Generate: all ten memos reach the table, and only Close
    // reports the write.
    EXPECT_EQ(count_, 10);
    // The other log is whole.
    const std::string idLog = ReadBytes(idLog_);
    EXPECT_EQ(std::count(idLog.begin(), idLog.end(), '\n'), 10);
}
#endif

// A folder as the source is refused when the run's files open (where the
// system would not refuse it, reading it fails instead); either way the run
// reports the source and generates nothing.
TEST_F(GeneratorRunTest, UnreadableSourceIsReported) {
    // The temporary folder itself stands in as the source path.
    source_ = folder_.string();
    TestMemoRun run;
    const FileStatus opened = run.Open(source_, idLog_, memoLog_);
    const FileStatus status = run.Prepare({1, 1, 0});
    EXPECT_FALSE(status);
    // rfind with position 0 is a starts-with test: the reason must begin with the source's path.
    EXPECT_EQ(status.message.rfind(source_ + ": ", 0), 0u) << status.message;
    if (!opened) {
#ifdef _WIN32
        // Windows will not open a folder as a file at all; the reason's
        // words are the system's.
        EXPECT_EQ(opened.message.rfind(source_ + ": ", 0), 0u) << opened.message;
#else
        EXPECT_EQ(opened.message, source_ + ": not a regular file; not used");
#endif
    }
    EXPECT_FALSE(run.Generate(*table_, count_, nullptr));
}

// Fill In Data started from a working folder whose name has spaces, letters
// of code page 1252 and letters outside it finds its random source there and
// names it without loss (on Windows through the wide calls; the ANSI code
// page would turn Ő into O and Δ into ?).
TEST_F(GeneratorRunTest, TheSourceIsFoundFromAWorkingFolderWithAnyName) {
    const std::filesystem::path before = std::filesystem::current_path();
    for (const char* name : {"with spaces", "Jos\xC3\xA9 M\xC3\xBCller",
                             "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xC5\x90 \xCE\x94 \xE5\xBC\xA0"}) {
        SCOPED_TRACE(name);
        // A u8string makes path read the bytes as UTF-8 on every platform, rather than in the
        // system's narrow encoding.
        const std::u8string utf8(name, name + std::char_traits<char>::length(name));
        const std::filesystem::path folder = folder_ / std::filesystem::path(utf8);
        std::filesystem::create_directory(folder);
        std::FILE* source = nullptr;
        {
            const std::u8string at = (folder / "random.dat").u8string();
            // The path is passed as UTF-8 bytes in a std::string, the convention every path inside
            // the program follows.
            ASSERT_TRUE(OpenGuarded(std::string(at.begin(), at.end()), OpenFor::Writing, source));
            std::fputs("xy", source);
            std::fclose(source);
        }
        std::filesystem::current_path(folder);
        const std::string path = TestMemoRun::DefaultSourcePath();
        TestMemoRun run;
        const FileStatus opened = run.Open(path, PathOf("id.txt"), PathOf("memo.txt"));
        // The old working folder is restored before any ASSERT, because a failing ASSERT returns
        // and would otherwise leave the process in the test folder.
        std::filesystem::current_path(before);
        ASSERT_TRUE(opened) << opened.message;
        // The full path must hold the folder's name byte for byte, showing that no letter was lost
        // on the way.
        EXPECT_NE(path.find(name), std::string::npos) << path;
        ASSERT_TRUE(run.Prepare({1, 2, 0}));
        ASSERT_TRUE(run.Generate(*table_, count_, nullptr));
        ASSERT_TRUE(run.Close());
        EXPECT_EQ(ReadBytes(PathOf("memo.txt")), "MEMO#0000    xy\t\r\n");
        // The table and count are reset so the next name's run fills from slot 0 again.
        FreeMemoTexts(*table_);
        count_ = 0;
    }
}

#ifndef _WIN32
// Points QUILLET_DRIVE_C and the working folder somewhere else for one test.
class ScopedDriveAndFolder {
public:
    ScopedDriveAndFolder(const std::string& drive, const std::string& folder) {
        if (const char* old = std::getenv("QUILLET_DRIVE_C")) {
            oldDrive_ = old;
            hadDrive_ = true;
        }
        oldFolder_ = std::filesystem::current_path();
        // The last argument 1 overwrites any value already set; the destructor puts back the old
        // value, or removes the variable when there was none.
        setenv("QUILLET_DRIVE_C", drive.c_str(), 1);
        std::filesystem::current_path(folder);
    }
    ~ScopedDriveAndFolder() {
        std::filesystem::current_path(oldFolder_);
        if (hadDrive_) {
            setenv("QUILLET_DRIVE_C", oldDrive_.c_str(), 1);
        } else {
            unsetenv("QUILLET_DRIVE_C");
        }
    }
    ScopedDriveAndFolder(const ScopedDriveAndFolder&) = delete;
    ScopedDriveAndFolder& operator=(const ScopedDriveAndFolder&) = delete;

private:
    std::string oldDrive_;
    bool hadDrive_ = false;
    std::filesystem::path oldFolder_;
};

TEST_F(GeneratorRunTest, DefaultFilesAreTheWorkingFoldersSourceAndTheMappedLogs) {
    const std::string drive = PathOf("drive_c");
    std::filesystem::create_directory(drive);
    // source_ lies in folder_, which becomes the working folder, so DefaultSourcePath resolves to
    // this file.
    WriteBytes(source_, "xy");
    ScopedDriveAndFolder scope(drive, folder_.string());

    TestMemoRun run;
    ASSERT_TRUE(run.OpenDefaultFiles());
    ASSERT_TRUE(run.Prepare({1, 2, 0}));
    ASSERT_TRUE(run.Generate(*table_, count_, nullptr));
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(ReadBytes(drive + "/memoout.txt"), "MEMO#0000    xy\t\r\n");
    EXPECT_EQ(ReadBytes(drive + "/hashout.tst"),
              "0\t" + std::to_string(ComputeMemoId("MEMO#0000    xy")) + "\r\n");
}
#endif

}  // namespace
