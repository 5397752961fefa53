// CR LF text files: the reader's and the writer's translation, byte for byte,
// and how each reports a file it cannot use.
#include "CrlfText.h"

#include "GeneratorTestFiles.h"

#include <filesystem>
#include <string>

using namespace std::string_literals;

namespace {

class CrlfTextTest : public TempFolderTest {
protected:
    // Everything a reader gives for a file holding bytes.
    std::string ReadThrough(const std::string& bytes) {
        const std::string path = PathOf("in.txt");
        WriteBytes(path, bytes);
        CrlfReader reader;
        EXPECT_TRUE(reader.Open(path));
        std::string got;
        for (int c = reader.Get(); c != EOF; c = reader.Get()) {
            got.push_back(static_cast<char>(c));
        }
        EXPECT_TRUE(reader.Close());
        return got;
    }

    // The bytes a writer leaves on disk for text.
    std::string WriteThrough(const std::string& text) {
        const std::string path = PathOf("out.txt");
        CrlfWriter writer;
        EXPECT_TRUE(writer.Open(path));
        EXPECT_TRUE(writer.Write(text));
        EXPECT_TRUE(writer.Close());
        return ReadBytes(path);
    }
};

struct Translation {
    std::string disk;     // bytes in the file
    std::string program;  // characters in the program
};

const Translation kReadCases[] = {
    {"", ""},
    {"a\r\nb", "a\nb"},
    {"\r\n\r\n", "\n\n"},
    {"\r", "\r"},        // lone CR at the end stays
    {"a\rb", "a\rb"},    // lone CR inside stays
    {"\n", "\n"},        // bare LF stays
    {"\r\r\n", "\r\n"},  // only the CR right before the LF goes
    {"\n\r", "\n\r"},
    {"\x00\x1a\x80\xff\t"s, "\x00\x1a\x80\xff\t"s},  // every other byte is a character
};

TEST_F(CrlfTextTest, ReaderTurnsCrLfIntoLf) {
    for (const auto& c : kReadCases) {
        EXPECT_EQ(ReadThrough(c.disk), c.program)
            << "disk bytes: " << testing::PrintToString(c.disk);
    }
}

TEST_F(CrlfTextTest, ReaderJoinsCrLfAcrossItsBuffer) {
    // The CR is the last byte of the reader's first 8192-byte block.
    const std::string lead(8191, 'a');
    EXPECT_EQ(ReadThrough(lead + "\r\nz"), lead + "\nz");
    EXPECT_EQ(ReadThrough(lead + "\r"), lead + "\r");
}

TEST_F(CrlfTextTest, ReaderKeepsGivingEofAtTheEnd) {
    const std::string path = PathOf("one.txt");
    WriteBytes(path, "x");
    CrlfReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Get(), 'x');
    EXPECT_EQ(reader.Get(), EOF);
    WriteBytes(path, "xyz");  // grows after the end was seen
    EXPECT_EQ(reader.Get(), EOF);
}

TEST_F(CrlfTextTest, ReaderNamesAMissingFile) {
    CrlfReader reader;
    const std::string path = PathOf("random.dat");
    const FileStatus status = reader.Open(path);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find(path), std::string::npos) << status.message;
    EXPECT_NE(status.message.find("cannot open"), std::string::npos) << status.message;
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Get(), EOF);
}

TEST_F(CrlfTextTest, ReaderReportsAReadError) {
    // A folder is refused when opened; a regular file that fails to read is
    // the memory of this process as Linux shows it (offset 0 is never
    // mapped, so reading there fails with EIO).
    CrlfReader reader;
    if (!reader.Open("/proc/self/mem")) {
        GTEST_SKIP() << "no /proc/self/mem to read here";
    }
    EXPECT_EQ(reader.Get(), EOF);
    const FileStatus status = reader.Status();
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("cannot read"), std::string::npos) << status.message;
    EXPECT_FALSE(reader.Close());
}

TEST_F(CrlfTextTest, WriterTurnsLfIntoCrLf) {
    const Translation cases[] = {
        {"", ""},
        {"a\r\nb", "a\nb"},
        {"\r\n\r\n", "\n\n"},
        {"\r", "\r"},
        {"\r\r\n", "\r\n"},
        {"MEMO#0000    x\t\r\n", "MEMO#0000    x\t\n"},
        {"a\x00\r\nb"s, "a\x00\nb"s},  // NUL bytes are written too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteThrough(c.program), c.disk) << "text: " << testing::PrintToString(c.program);
    }
}

TEST_F(CrlfTextTest, ReadingBackWhatWasWrittenGivesItBack) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte.push_back(static_cast<char>(b));
    }
    for (const std::string& text : {everyByte, "\r\r\n\n\r"s, "\n"s, "\r"s, "x\r\n\r"s}) {
        EXPECT_EQ(ReadThrough(WriteThrough(text)), text) << testing::PrintToString(text);
    }
}

TEST_F(CrlfTextTest, WriterEmptiesAnExistingFile) {
    const std::string path = PathOf("log.txt");
    WriteBytes(path, "old contents\r\n");
    CrlfWriter writer;
    ASSERT_TRUE(writer.Open(path));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(CrlfTextTest, WriterNamesAFileItCannotCreate) {
    const std::string path = PathOf("no-such-folder/memoout.txt");
    CrlfWriter writer;
    const FileStatus status = writer.Open(path);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find(path), std::string::npos) << status.message;
    EXPECT_NE(status.message.find("cannot create"), std::string::npos) << status.message;
    EXPECT_FALSE(writer.Write("x"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

#ifndef _WIN32
// A disk that fills up while the log is written. (A device such as
// /dev/full is no log at all: it is refused when opened.)
TEST_F(CrlfTextTest, WriterReportsAFullDisk) {
    const std::string path = PathOf("memoout.txt");
    CrlfWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.Write("buffered until the flush\n");
    FileStatus status;
    {
        const FileSizeLimit full(4);
        status = writer.Close();
    }
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find(path + ": cannot write"), std::string::npos) << status.message;
}
#endif

}  // namespace
