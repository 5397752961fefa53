/*
 * Checks FindConstant, which reads a header through a ByteSource and returns the first line that
 * begins with exactly "#define ", then the whole name followed by a blank, a line end or the end
 * of the file. PieceSource hands the header over in small pieces, so each case runs with every
 * line end and every name byte falling on a read boundary. PieceSource can also fail from a chosen
 * position on. A found Definition holds the line's byte offset, its content and its line end
 * apart.
 */
#include "DefinitionFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace defshift {
namespace {

// Hands out a string in pieces of at most `piece` bytes, so that every line
// boundary and every byte of the name falls on a read boundary somewhere.
class PieceSource final : public ByteSource {
public:
    // A failAt of 0 never fails; otherwise every read from that position on fails.
    PieceSource(std::string bytes, std::size_t piece, std::size_t failAt = 0)
        : bytes_(std::move(bytes)), piece_(piece), failAt_(failAt) {}
    // Each call gives at most piece bytes; once everything is handed out it still succeeds, with
    // got = 0, which is the only way this source shows the end.
    FileStatus Read(char* buffer, std::size_t capacity, std::size_t& got) override {
        // The check comes before the copy. With failAt 4 and pieces of 2, "x\n" and "y\n" are
        // handed out, and the third call fails before "#define A" is seen.
        if (failAt_ != 0 && pos_ >= failAt_) {
            return FileStatus::Fail("h.h: read error: Input/output error");
        }
        const std::size_t n = std::min({capacity, piece_, bytes_.size() - pos_});
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        got = n;
        return FileStatus::Ok();
    }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t failAt_;
    std::size_t pos_ = 0;
};

// For a case that is not found, only found is checked; the other fields stay empty.
struct Expect {
    bool found;
    std::uint64_t lineStart;
    std::string content;
    std::string lineEnd;
};

// Runs one case at every piece size and compares the found line field by field.
void CheckAllPieceSizes(const std::string& header, const std::string& name, const Expect& want) {
    // 1u << 20 is larger than any header here, so that size reads the whole header in one piece.
    for (const std::size_t piece : {1u, 2u, 3u, 5u, 7u, 13u, 1u << 20}) {
        PieceSource source(header, piece);
        const FoundConstant found = FindConstant(source, name);
        const Definition& d = found.definition;
        SCOPED_TRACE("piece " + std::to_string(piece));
        ASSERT_EQ(found.result, want.found ? FindResult::kFound : FindResult::kNotFound);
        if (!want.found) continue;
        EXPECT_EQ(d.lineStart, want.lineStart);
        EXPECT_EQ(d.content, want.content);
        EXPECT_EQ(d.lineEnd, want.lineEnd);
    }
}

// lineStart counts bytes from the start of the file. "#define A\t1\r\n" is 13 bytes, so B starts
// at 13, or at 12 with LF lines; the long comment line is 2 + 1000 + 2 + 2 = 1006 bytes. Only LF
// ends a line: a CR right before it goes to lineEnd, while a lone CR stays in the content.
TEST(FindConstant, FindsTheFirstWholeNameAtAnyReadBoundary) {
    const std::string longLine = "/*" + std::string(1000, 'x') + "*/\r\n";
    const struct {
        const char* label;
        std::string header;
        std::string name;
        Expect want;
    } cases[] = {
        {"first line", "#define A\t1\r\n#define B\t2\r\n", "A", {true, 0, "#define A\t1", "\r\n"}},
        {"crlf", "#define A\t1\r\n#define B\t2\r\n", "B", {true, 13, "#define B\t2", "\r\n"}},
        {"lf only", "#define A\t1\n#define B\t2\n", "B", {true, 12, "#define B\t2", "\n"}},
        {"mixed", "x\r\ny\n#define B 2 /* c */\r\n", "B", {true, 5, "#define B 2 /* c */", "\r\n"}},
        {"last line without line end", "x\n#define B\t2", "B", {true, 2, "#define B\t2", ""}},
        {"name at end of file", "x\n#define B", "B", {true, 2, "#define B", ""}},
        {"name then line end", "#define B\r\n", "B", {true, 0, "#define B", "\r\n"}},
        {"longer name first",
         "#define MAX_MEMOS\t1\n#define MAX\t2\n",
         "MAX",
         {true, 20, "#define MAX\t2", "\n"}},
        {"two definitions", "#define A\t1\n#define A\t2\n", "A", {true, 0, "#define A\t1", "\n"}},
        {"after a long line",
         longLine + "#define A\t1\r\n",
         "A",
         {true, 1006, "#define A\t1", "\r\n"}},
        {"long name",
         "#define " + std::string(300, 'N') + "\t1\n",
         std::string(300, 'N'),
         {true, 0, "#define " + std::string(300, 'N') + "\t1", "\n"}},
        {"lone cr is in the line", "#define A\r1\rx\n", "A", {true, 0, "#define A\r1\rx", "\n"}},
        {"empty header", "", "A", {false, 0, "", ""}},
        {"only a longer name", "#define AB\t1\n", "A", {false, 0, "", ""}},
        {"other case", "#define max\t1\n", "MAX", {false, 0, "", ""}},
        {"indented", " #define A\t1\n", "A", {false, 0, "", ""}},
        {"tab after define", "#define\tA\t1\n", "A", {false, 0, "", ""}},
        {"two spaces", "#define  A\t1\n", "A", {false, 0, "", ""}},
        {"capital", "#Define A\t1\n", "A", {false, 0, "", ""}},
        {"prefix across lines", "#define A", "AB", {false, 0, "", ""}},
        {"name split by a line end", "#define A\nB 1\n", "AB", {false, 0, "", ""}},
        // A name alone on an LF line is a definition without a value, found as
        // it stands: the line feed ends the name as a blank would.
        {"name alone on an LF line",
         "x\n#define LIMIT\n#define LIMIT\t2\n",
         "LIMIT",
         {true, 2, "#define LIMIT", "\n"}},
        {"name alone on a CR LF line",
         "#define LIMIT\r\n",
         "LIMIT",
         {true, 0, "#define LIMIT", "\r\n"}},
        // Vertical tab and form feed are blanks: they end a name as a space
        // does, but only one space may follow "#define".
        {"vertical tab after the name", "#define A\v1\n", "A", {true, 0, "#define A\v1", "\n"}},
        {"form feed after the name", "#define A\f1\r\n", "A", {true, 0, "#define A\f1", "\r\n"}},
        {"vertical tab after define", "#define\vA 1\n", "A", {false, 0, "", ""}},
        {"form feed after define", "#define\fA 1\n", "A", {false, 0, "", ""}},
        {"vertical tab inside a longer name", "#define AB\v1\n", "A", {false, 0, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CheckAllPieceSizes(c.header, c.name, c.want);
    }
}

// Only the matched line is kept, and only up to kMaxDefinitionLine bytes
// without its line end; other lines may be of any length.
TEST(FindConstant, ADefinitionLineLongerThanTheLimitIsRefused) {
    // The line holds a valid definition of A, so only its length decides the result.
    const std::string head = "#define A\t1 ";
    // line(n) is exactly n bytes without its line end, head included.
    const auto line = [&](std::size_t length) {
        return head + std::string(length - head.size(), 'x');
    };
    const std::string refused =
        "the definition on line 2 is longer than 1048576 bytes; such a line is refused";
    const struct {
        const char* label;
        std::string header;
        FindResult result;
        std::string error;
    } cases[] = {
        {"at the limit, LF", "x\n" + line(kMaxDefinitionLine) + "\n", FindResult::kFound, ""},
        {"at the limit, CR LF", "x\n" + line(kMaxDefinitionLine) + "\r\n", FindResult::kFound, ""},
        {"at the limit, no line end", "x\n" + line(kMaxDefinitionLine), FindResult::kFound, ""},
        {"one byte over, LF", "x\n" + line(kMaxDefinitionLine + 1) + "\n", FindResult::kLineTooLong,
         refused},
        {"one byte over, CR LF", "x\n" + line(kMaxDefinitionLine + 1) + "\r\n",
         FindResult::kLineTooLong, refused},
        {"one byte over, no line end", "x\n" + line(kMaxDefinitionLine + 1),
         FindResult::kLineTooLong, refused},
        {"far over", "x\n" + line(8 * kMaxDefinitionLine) + "\n", FindResult::kLineTooLong,
         refused},
        {"a long line that is no definition",
         std::string(8 * kMaxDefinitionLine, 'x') + "\n" + head + "\n", FindResult::kFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // 4093 does not divide 1048576, so the limit lands in the middle of a read, while 1 << 20
        // reads a whole limit-sized block at once.
        for (const std::size_t piece : {std::size_t{4093}, std::size_t{1} << 20}) {
            PieceSource source(c.header, piece);
            const FoundConstant found = FindConstant(source, "A");
            EXPECT_EQ(found.result, c.result);
            EXPECT_EQ(found.reason, c.error);
        }
    }
}

// The source's failure ends the search with kReadError, and the source's reason is passed through
// word for word.
TEST(FindConstant, ReadErrorEndsTheSearch) {
    PieceSource source("x\ny\n#define A\t1\n", 2, 4);
    const FoundConstant found = FindConstant(source, "A");
    EXPECT_EQ(found.result, FindResult::kReadError);
    EXPECT_EQ(found.reason, "h.h: read error: Input/output error");
}

}  // namespace
}  // namespace defshift
