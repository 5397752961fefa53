// The memo database file: golden bytes, reading, writing, damage and
// refused saves. Saves that fail on the way are in MemoSaveTest.cpp.
#include "PathNames.h"
#include "MemoFileFixture.h"
#include "MemoBytesReader.h"
#include "MemoStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace memofiletest;

namespace {

TEST_F(MemoFileTest, WritesTheExampleByteForByte) {
    Append("abc", 0x6202);
    Append("", 0x0097);
    ASSERT_TRUE(Write()) << Write().message;
    EXPECT_EQ(Slurp(path), kExample);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});  // no temporary left
}

TEST_F(MemoFileTest, ReadsTheExampleBack) {
    Put(path, kExample);
    FileStatus diagnosis;
    ASSERT_EQ(Read(diagnosis), 2);
    EXPECT_TRUE(diagnosis) << diagnosis.message;
    EXPECT_STREQ(GetMemoText(table, 0), "abc");
    EXPECT_EQ(static_cast<uint16_t>(table[0].id), 0x6202);
    EXPECT_STREQ(GetMemoText(table, 1), "");
    EXPECT_EQ(table[1].id, 0x0097);
    EXPECT_EQ(GetMemoText(table, 2), nullptr);
}

TEST_F(MemoFileTest, EmptyTableIsTwoZeroBytesAndReadsAsNothing) {
    ASSERT_TRUE(Write());
    EXPECT_EQ(Slurp(path), Bytes({0, 0}));
    Append("left over", 1);
    FileStatus diagnosis;
    EXPECT_EQ(Read(diagnosis), 0);
    EXPECT_TRUE(diagnosis);
    EXPECT_EQ(GetMemoText(table, 0), nullptr);
}

TEST_F(MemoFileTest, TenThousandMemosRoundTrip) {
    std::vector<std::string> texts;
    for (int i = 0; i < MAX_MEMOS; ++i) {
        // Bytes the editor must keep: CR LF, lone LF and CR, tabs, high bytes.
        std::string text = "MEMO#" + std::to_string(i) +
                           std::string(static_cast<std::size_t>(i % 7), '\t') + "\r\n\n\r" +
                           static_cast<char>(0x80 + i % 128);
        if (i % 1000 == 0) {
            text.clear();
        }
        texts.push_back(text);
        // Ids as stored, in or out of 151..32598: 0, top bit set, ...
        Append(text, i % 3 == 0 ? ComputeMemoId(text.c_str()) : (i % 3 == 1 ? 0 : 0x8000 + i));
    }
    ASSERT_TRUE(Write());

    const std::string bytes = Slurp(path);
    std::size_t expectedSize = 2 + 8 * MAX_MEMOS;
    for (const std::string& text : texts) {
        expectedSize += text.size() + 1;
    }
    ASSERT_EQ(bytes.size(), expectedSize);
    EXPECT_EQ(bytes.substr(0, 2), Bytes({0x10, 0x27}));
    EXPECT_EQ(bytes.substr(2 + 4, 4), Bytes({0x82, 0x38, 0x01, 0x00}));  // text 0 at 80,002

    std::vector<int16_t> ids;
    for (const MemoEntry& slot : table) {
        ids.push_back(slot.id);
    }
    FileStatus diagnosis;
    ASSERT_EQ(Read(diagnosis), MAX_MEMOS);
    EXPECT_TRUE(diagnosis) << diagnosis.message;
    for (int i = 0; i < MAX_MEMOS; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        ASSERT_EQ(GetMemoText(table, i), texts[slot]) << "memo " << i;
        ASSERT_EQ(table[slot].id, ids[slot]) << "memo " << i;
    }
    // Written again unchanged, the file is the same bytes.
    ASSERT_TRUE(WriteMemoFile(path.c_str(), MAX_MEMOS, table));
    EXPECT_EQ(Slurp(path), bytes);
}

// length letters of the alphabet, starting at letter `first` (mod 26).
std::string Letters(std::size_t first, std::size_t length) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k)
        text += static_cast<char>('a' + (first + k) % 26);
    return text;
}

TEST_F(MemoFileTest, ShortAndLongTextsMixedReadBackWholeAndACutFileKeepsWhatCameBefore) {
    // Short texts are read many at a time, long ones (4 KB and more) each on
    // its own: runs of short texts longer than one read, long texts between
    // them, lengths on both sides of 4 KB, and empty texts.
    std::vector<std::string> texts;
    auto add = [&](std::size_t length) {
        const std::string text = Letters(texts.size(), length);
        texts.push_back(text);
        Append(text, static_cast<int>(texts.size()));
    };
    for (int i = 0; i < 700; ++i)
        add(static_cast<std::size_t>(150 + i % 200));
    for (std::size_t length : {4095u, 4096u, 0u, 32767u, 1u, 4097u, 20000u})
        add(length);
    for (int i = 0; i < 400; ++i)
        add(static_cast<std::size_t>(i % 3 == 0 ? 0 : 300 + i));
    ASSERT_TRUE(Write());

    FileStatus diagnosis;
    ASSERT_EQ(Read(diagnosis), count);
    EXPECT_TRUE(diagnosis) << diagnosis.message;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(GetMemoText(table, static_cast<int>(i)), texts[i]) << "memo " << i;
    }

    // Cut inside a run of short texts, inside and after a long text, and
    // just before the last NUL: the memos wholly before the cut are read.
    const std::string whole = Slurp(path);
    std::vector<std::size_t> ends;  // where each text's NUL ends
    std::size_t at = 2 + 8 * texts.size();
    for (const std::string& text : texts) {
        at += text.size() + 1;
        ends.push_back(at);
    }
    ASSERT_EQ(ends.size(), 1107u);
    for (const std::size_t cut : {ends[300] - 5, ends[699] + 2000, ends[703], ends[706] - 1,
                                  ends[1000] + 1, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Put(path, whole.substr(0, cut));
        const auto before =
            static_cast<int>(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
        EXPECT_EQ(Read(diagnosis), before);
        EXPECT_FALSE(diagnosis);
        for (int i = 0; i < before; ++i) {
            ASSERT_EQ(GetMemoText(table, i), texts[static_cast<std::size_t>(i)]) << "memo " << i;
        }
    }
}

TEST_F(MemoFileTest, AFileOfLongMemosLargerThanOneWriteIsWrittenByteForByte) {
    // The writer copies the index and the texts into one buffer of a few
    // megabytes and writes the texts that do not fit it from their own
    // buffers: the file must come out the same across that seam, with short
    // and empty texts among the long ones.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 300; ++i) {
        const std::size_t length = i % 10 == 3 ? i % 3 : 32767 - i % 5;
        texts.push_back(Letters(i, length));
        Append(texts.back(), static_cast<int>(i + 1));
    }
    ASSERT_TRUE(Write());

    std::string expected(2 + 8 * texts.size(), '\0');
    expected[0] = static_cast<char>(texts.size() & 0xFF);
    expected[1] = static_cast<char>(texts.size() >> 8);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t at = expected.size();
        const std::size_t record = 2 + 8 * i;
        const std::size_t fields[] = {i + 1, texts[i].size()};
        for (std::size_t f = 0; f < 2; ++f) {
            expected[record + 2 * f] = static_cast<char>(fields[f] & 0xFF);
            expected[record + 2 * f + 1] = static_cast<char>(fields[f] >> 8);
        }
        for (std::size_t b = 0; b < 4; ++b) {
            expected[record + 4 + b] = static_cast<char>((at >> (8 * b)) & 0xFF);
        }
        expected += texts[i];
        expected += '\0';
    }
    ASSERT_GT(expected.size(), 8u << 20);
    EXPECT_TRUE(Slurp(path) == expected) << "the written file differs from its layout";
    FileStatus diagnosis;
    ASSERT_EQ(Read(diagnosis), 300);
    EXPECT_TRUE(diagnosis) << diagnosis.message;
}

TEST_F(MemoFileTest, TextsComeFromWhereverTheirOffsetsPoint) {
    // Texts out of index order, with bytes no record points to between them;
    // record 0's text is the tail of "xyz"; a NUL inside record 2's three
    // bytes ends that text there.
    Put(path, Bytes({0x03, 0x00,                                      //
                     0x00, 0x00, 0x02, 0x00, 0x2B, 0x00, 0x00, 0x00,  // "yz" at 43, id 0
                     0xFF, 0xFF, 0x03, 0x00, 0x1E, 0x00, 0x00, 0x00,  // "pqr" at 30, id -1
                     0x01, 0x80, 0x03, 0x00, 0x22, 0x00, 0x00, 0x00,  // "a\0c" at 34
                     'J',  'U',  'N',  'K',                           // 26: unreferenced
                     'p',  'q',  'r',  0x00,                          // 30
                     'a',  0x00, 'c',  0x00,                          // 34
                     'j',  'u',  'n',  'k',                           // 38: unreferenced
                     'x',  'y',  'z',  0x00}));                       // 42

    FileStatus diagnosis;
    ASSERT_EQ(Read(diagnosis), 3);
    EXPECT_TRUE(diagnosis) << diagnosis.message;
    EXPECT_STREQ(GetMemoText(table, 0), "yz");
    EXPECT_EQ(table[0].id, 0);
    EXPECT_STREQ(GetMemoText(table, 1), "pqr");
    EXPECT_EQ(table[1].id, -1);
    EXPECT_STREQ(GetMemoText(table, 2), "a");
    EXPECT_EQ(static_cast<uint16_t>(table[2].id), 0x8001);

    // Saved again, the text ends at its NUL: "a" of length 1, in file order.
    count = 3;
    ASSERT_TRUE(Write());
    EXPECT_EQ(Slurp(path).substr(2 + 3 * 8), std::string("yz\0pqr\0a\0", 9));
    EXPECT_EQ(Slurp(path).substr(2 + 2 * 8 + 2, 2), Bytes({0x01, 0x00}));
}

TEST_F(MemoFileTest, MissingFileEmptiesTheTableAndSaysItIsMissing) {
    Append("held", 1);
    FileStatus diagnosis;
    EXPECT_EQ(Read(diagnosis), 0);
    EXPECT_FALSE(diagnosis);
    EXPECT_TRUE(diagnosis.missing());
    EXPECT_EQ(GetMemoText(table, 0), nullptr);
    EXPECT_EQ(table[0].id, 0);
    EXPECT_EQ(ReadMemoFile(table, path.c_str()), 0);
}

TEST_F(MemoFileTest, AFolderIsNotAMemoFile) {
    FileStatus diagnosis;
    EXPECT_EQ(ReadMemoFile(table, folder.string().c_str(), diagnosis), 0);
    EXPECT_FALSE(diagnosis);
    EXPECT_FALSE(diagnosis.missing());
}

#ifndef _WIN32
// A FIFO under the memo file's name (someone made one, or a script's
// process substitution) is refused at once: the reader never waits for a
// writer. Should it wait, the test opens the FIFO's other end itself once
// its deadline has passed, so the reader returns and the test fails
// instead of hanging.
TEST_F(MemoFileTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    FileStatus diagnosis;
    int filled = -1;
    std::thread reader([&] {
        filled = ReadMemoFile(table, path.c_str(), diagnosis);
        done.set_value();
    });
    const bool returned = finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) {
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    reader.join();
    ASSERT_TRUE(returned) << "the reader waited on the FIFO for a writer";
    EXPECT_EQ(filled, 0);
    EXPECT_FALSE(diagnosis);
    EXPECT_FALSE(diagnosis.missing());
    EXPECT_EQ(diagnosis.message.rfind(path, 0), 0u) << diagnosis.message;
}
#endif

struct DamageCase {
    const char* name;
    std::string bytes;
    int filled;          // records kept before the damage
    const char* reason;  // part of the diagnosis
};

// kExample with the bytes at offset replaced.
std::string Patched(std::size_t offset, const std::string& bytes) {
    std::string file = kExample;
    file.replace(offset, bytes.size(), bytes);
    return file;
}

TEST_F(MemoFileTest, DamagedFilesAreDiagnosedAndKeepWhatCameBefore) {
    const DamageCase cases[] = {
        {"empty file", "", 0, "the file is empty"},
        {"one byte", Bytes({0x02}), 0, "ends inside the memo count"},
        {"negative count", Bytes({0xFF, 0xFF}), 0, "memo count is -1"},
        {"count above 10000", Bytes({0x11, 0x27}) + std::string(200, '\0'), 0,
         "memo count is 10001"},
        {"index truncated", kExample.substr(0, 13), 0,
         "index record 1 of 2: text offset 18 lies outside"},
        // Record 0's empty text is the count's high byte (offset 1), so it
        // survives the index ending inside record 1.
        {"index truncated after a good record",
         Bytes({0x02, 0x00, 0x97, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC}), 1,
         "ends inside the index, at index record 2 of 2"},
        {"count larger than the index", Patched(0, Bytes({0x03})), 2,
         "ends inside the index, at index record 3 of 3"},
        {"length with its top bit set", Patched(12, Bytes({0x00, 0x80})), 1,
         "index record 2 of 2: text length 0x8000 has its top bit set"},
        {"offset past the end", Patched(14, Bytes({0x17})), 1, "text offset 23 lies outside"},
        {"far offset", Patched(14, Bytes({0xFF, 0xFF, 0xFF, 0x7F})), 1,
         "text offset 2147483647 lies outside"},
        {"negative offset", Patched(14, Bytes({0xFF, 0xFF, 0xFF, 0xFF})), 1,
         "text offset -1 lies outside"},
        {"text runs past the end", Patched(12, Bytes({0x05})), 1, "runs past the end of the file"},
        {"text without its NUL", Patched(21, "d"), 0,
         "index record 1 of 2: text at offset 18 has no NUL"},
        {"last NUL missing", kExample.substr(0, 22), 1,
         "index record 2 of 2: text offset 22 lies outside"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path, c.bytes);
        Append("stale", 5);
        FileStatus diagnosis;
        EXPECT_EQ(Read(diagnosis), c.filled);
        EXPECT_FALSE(diagnosis);
        EXPECT_FALSE(diagnosis.missing());
        EXPECT_NE(diagnosis.message.find(c.reason), std::string::npos) << diagnosis.message;
        EXPECT_EQ(diagnosis.message.rfind(path, 0), 0u) << "names the file: " << diagnosis.message;
        // The same bytes held in memory read the same.
        auto fromMemory = std::make_unique<MemoTable>();
        FileStatus memoryDiagnosis;
        EXPECT_EQ(ReadMemoBytes(*fromMemory, path.c_str(), c.bytes.data(), c.bytes.size(),
                                memoryDiagnosis),
                  c.filled);
        EXPECT_EQ(memoryDiagnosis.message, diagnosis.message);
        for (int i = 0; i < c.filled; ++i) {
            EXPECT_NE(GetMemoText(table, i), nullptr);
        }
        EXPECT_EQ(GetMemoText(table, c.filled), nullptr);
        count = 0;
    }
}

TEST_F(MemoFileTest, LongestTextRoundTripsAndALongerOneIsRefused) {
    Put(path, kExample);
    Append(std::string(32767, 'x'), 1);
    ASSERT_TRUE(Write());
    FileStatus diagnosis;
    ASSERT_EQ(Read(diagnosis), 1);
    EXPECT_EQ(std::strlen(GetMemoText(table, 0)), 32767u);

    Put(path, kExample);
    Append(std::string(32768, 'x'), 2);
    const FileStatus status = Write();
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("memo 2 is 32768 bytes long"), std::string::npos)
        << status.message;
    EXPECT_EQ(Slurp(path), kExample);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
}

TEST_F(MemoFileTest, RefusedSavesWriteNothing) {
    Append("a", 1);
    Append("b", 2);
    struct Refusal {
        int count;
        const char* reason;
    };
    for (const Refusal r :
         {Refusal{-1, "cannot save -1 memos"}, Refusal{MAX_MEMOS + 1, "cannot save 10001"},
          Refusal{3, "memo 3 has no text"}}) {
        Put(path, kExample);
        const FileStatus status = WriteMemoFile(path.c_str(), r.count, table);
        EXPECT_FALSE(status);
        EXPECT_NE(status.message.find(r.reason), std::string::npos) << status.message;
        EXPECT_EQ(Slurp(path), kExample);
        EXPECT_EQ(Entries(), std::vector<std::string>{"Ostrel.dat"});
    }
}

// A table reused for many reads from memory is cleared only as far as it
// was filled.
TEST_F(MemoFileTest, ReadingFromMemoryFillsFromTheFirstSlotAndClearsOnlyWhatWasUsed) {
    Append("one", 1);
    Append("two", 2);
    Append("three", 3);
    FileStatus diagnosis;
    EXPECT_EQ(ReadMemoBytes(table, "example", kExample.data(), kExample.size(), diagnosis), 2);
    EXPECT_TRUE(diagnosis) << diagnosis.message;
    EXPECT_STREQ(GetMemoText(table, 0), "abc");
    EXPECT_STREQ(GetMemoText(table, 1), "");
    EXPECT_STREQ(GetMemoText(table, 2), "three");  // past the count: as it was
    ClearMemoSlots(table, 2);
    EXPECT_EQ(GetMemoText(table, 0), nullptr);
    EXPECT_EQ(table[1].id, 0);
    EXPECT_STREQ(GetMemoText(table, 2), "three");
    ClearMemoSlots(table, MAX_MEMOS + 5);  // clamped
    EXPECT_EQ(GetMemoText(table, 2), nullptr);
}

}  // namespace
