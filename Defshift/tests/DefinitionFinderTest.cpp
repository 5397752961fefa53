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
  PieceSource(std::string bytes, std::size_t piece, std::size_t fail_at = 0)
      : bytes_(std::move(bytes)), piece_(piece), fail_at_(fail_at) {}
  bool Read(char* buffer, std::size_t capacity, std::size_t* got,
            std::string* error) override {
    if (fail_at_ != 0 && pos_ >= fail_at_) {
      *error = "read error: Input/output error";
      return false;
    }
    const std::size_t n = std::min({capacity, piece_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    *got = n;
    return true;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t fail_at_;
  std::size_t pos_ = 0;
};

struct Expect {
  bool found;
  std::uint64_t line_start;
  std::string content;
  std::string line_end;
};

void CheckAllPieceSizes(const std::string& header, const std::string& name,
                        const Expect& want) {
  for (const std::size_t piece : {1u, 2u, 3u, 5u, 7u, 13u, 1u << 20}) {
    PieceSource source(header, piece);
    Definition d;
    std::string error;
    const FindResult r = FindDefinition(source, name, &d, &error);
    SCOPED_TRACE("piece " + std::to_string(piece));
    ASSERT_EQ(r, want.found ? FindResult::kFound : FindResult::kNotFound);
    if (!want.found) continue;
    EXPECT_EQ(d.line_start, want.line_start);
    EXPECT_EQ(d.content, want.content);
    EXPECT_EQ(d.line_end, want.line_end);
  }
}

TEST(FindDefinition, FindsTheFirstWholeNameAtAnyReadBoundary) {
  const std::string long_line = "/*" + std::string(1000, 'x') + "*/\r\n";
  const struct {
    const char* label;
    std::string header;
    std::string name;
    Expect want;
  } cases[] = {
      {"first line", "#define A\t1\r\n#define B\t2\r\n", "A",
       {true, 0, "#define A\t1", "\r\n"}},
      {"crlf", "#define A\t1\r\n#define B\t2\r\n", "B",
       {true, 13, "#define B\t2", "\r\n"}},
      {"lf only", "#define A\t1\n#define B\t2\n", "B",
       {true, 12, "#define B\t2", "\n"}},
      {"mixed", "x\r\ny\n#define B 2 /* c */\r\n", "B",
       {true, 5, "#define B 2 /* c */", "\r\n"}},
      {"last line without line end", "x\n#define B\t2", "B",
       {true, 2, "#define B\t2", ""}},
      {"name at end of file", "x\n#define B", "B", {true, 2, "#define B", ""}},
      {"name then line end", "#define B\r\n", "B",
       {true, 0, "#define B", "\r\n"}},
      {"longer name first", "#define MAX_MEMOS\t1\n#define MAX\t2\n", "MAX",
       {true, 20, "#define MAX\t2", "\n"}},
      {"two definitions", "#define A\t1\n#define A\t2\n", "A",
       {true, 0, "#define A\t1", "\n"}},
      {"after a long line", long_line + "#define A\t1\r\n", "A",
       {true, 1006, "#define A\t1", "\r\n"}},
      {"long name", "#define " + std::string(300, 'N') + "\t1\n",
       std::string(300, 'N'), {true, 0, "#define " + std::string(300, 'N') + "\t1", "\n"}},
      {"lone cr is in the line", "#define A\r1\rx\n", "A",
       {true, 0, "#define A\r1\rx", "\n"}},
      {"empty header", "", "A", {false, 0, "", ""}},
      {"only a longer name", "#define AB\t1\n", "A", {false, 0, "", ""}},
      {"other case", "#define max\t1\n", "MAX", {false, 0, "", ""}},
      {"indented", " #define A\t1\n", "A", {false, 0, "", ""}},
      {"tab after define", "#define\tA\t1\n", "A", {false, 0, "", ""}},
      {"two spaces", "#define  A\t1\n", "A", {false, 0, "", ""}},
      {"capital", "#Define A\t1\n", "A", {false, 0, "", ""}},
      {"prefix across lines", "#define A", "AB", {false, 0, "", ""}},
      {"name split by a line end", "#define A\nB 1\n", "AB", {false, 0, "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CheckAllPieceSizes(c.header, c.name, c.want);
  }
}

TEST(FindDefinition, ReadErrorEndsTheSearch) {
  PieceSource source("x\ny\n#define A\t1\n", 2, 4);
  Definition d;
  std::string error;
  EXPECT_EQ(FindDefinition(source, "A", &d, &error), FindResult::kReadError);
  EXPECT_EQ(error, "read error: Input/output error");
}

}  // namespace
}  // namespace defshift
