// Runs the built Defshift on copies of fixture headers and compares the whole
// header, standard output, standard error and the exit status.
#include <gtest/gtest.h>

#include "DefinitionFinder.h"
#include "ProcessRun.h"
#include "TestFiles.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using defshifttest::Changed;
using defshifttest::Fixture;
using defshifttest::ReadFile;
using defshifttest::WriteFile;

// This is exactly what standard output holds, with no line end, when the name is not found; the
// status is then 255.
const std::string kNotFound = "Error! Constant not found!";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class DefshiftProcess : public ::testing::Test {
protected:
    // mkdtemp gives each test its own folder. The header sits one level down in h, apart from
    // root_, which is also given to each run as its output folder, so h should hold limits.h and
    // nothing else.
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "defshift-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "h";
        fs::create_directory(folder_);
        header_ = folder_ / "limits.h";
    }
    // A failure to remove the folder is not reported.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs Defshift with `args`; "@" stands for the header's path. A file size
    // limit makes writes past it fail with EFBIG, as a full disk would; the
    // signal dispositions stay as the test runner's (SIGXFSZ is not ignored),
    // so the tool must cope with the limit by itself.
    Outcome Defshift(const std::vector<std::string>& args,
                     rlim_t fileSizeLimit = RLIM_INFINITY) const {
        test_support::ProcessRequest request;
        request.args = {DEFSHIFT_BINARY};
        // Each "@" becomes the header's path, wherever it appears.
        for (const auto& a : args)
            request.args.push_back(a == "@" ? header_.string() : a);
        request.outputFolder = root_;
        if (fileSizeLimit != RLIM_INFINITY) request.fileSizeLimit = fileSizeLimit;
        const test_support::ProcessOutcome ran = test_support::RunProcess(request);
        Outcome run;
        // If the process did not start, status stays -1 and out and err stay empty, so the checks
        // on them fail.
        if (ran.started) {
            run.status = static_cast<int>(ran.status);
            run.out = ran.out;
            run.err = ran.err;
        }
        return run;
    }

    // Built the way main writes a complaint: "Defshift: ", then the reason, which begins with the
    // header's path, then a line end.
    std::string Complaint(const std::string& reason) const {
        return "Defshift: " + header_.string() + ": " + reason + "\n";
    }

    // Lists the names in the header's folder; after every run it must hold only limits.h, so a
    // leftover temporary copy shows up here.
    std::vector<std::string> FolderEntries() const { return defshifttest::Entries(folder_); }

    // root_ is the whole per-test folder, removed in TearDown; folder_ and header_ lie inside it.
    fs::path root_;
    fs::path folder_;
    fs::path header_;
};

// Describes one run: the header bytes written first, the arguments after the path, and the
// expected file, status, standard output and complaint.
struct Case {
    const char* label;
    std::string header;
    std::vector<std::string> args;  // after the header's path
    std::string from;               // the first `from` becomes `to`;
    std::string to;                 // both empty: the header is unchanged
    int status;
    std::string out;
    std::string reason;  // after "Defshift: <path>: "; empty: none
};

// Exit statuses seen here: 0 changed or kept, 1 too few arguments, 2 bad name, 3 value or line
// refused, 255 not found. An operation other than 1, 2 or 3 (letters read as 0) leaves the header
// as it was, with status 0. With five arguments the amount is 1, whatever the fourth says.
TEST_F(DefshiftProcess, TableOfCases) {
    const std::string f = Fixture();
    const std::string max = "#define MAX\t41 /*";
    // 2 + 996 + 2 + 2 = 1002 bytes, so the definition starts past the first thousand bytes.
    const std::string longLine = "/*" + std::string(996, 'x') + "*/\r\n";
    const std::string longName(300, 'N');
    const std::vector<Case> cases = {
        {"add", f, {"MAX", "1", "1"}, max, "#define MAX\t42 /*", 0, "", ""},
        {"subtract", f, {"MAX", "2", "1"}, max, "#define MAX\t40 /*", 0, "", ""},
        {"set", f, {"MAX", "3", "5"}, max, "#define MAX\t5 /*", 0, "", ""},
        {"operation 7", f, {"MAX", "7", "5"}, "", "", 0, "", ""},
        {"operation of letters", f, {"MAX", "abc", "5"}, "", "", 0, "", ""},
        {"three arguments", f, {"MAX", "1"}, "", "", 1, "", ""},
        {"five arguments add one", f, {"MAX", "1", "9", "x"}, max, "#define MAX\t42 /*", 0, "", ""},
        {"five arguments subtract one",
         f,
         {"MAX", "2", "9", "x"},
         max,
         "#define MAX\t40 /*",
         0,
         "",
         ""},
        {"five arguments set one", f, {"MAX", "3", "9", "x"}, max, "#define MAX\t1 /*", 0, "", ""},
        {"negative amount", f, {"MAX", "1", "-1"}, max, "#define MAX\t40 /*", 0, "", ""},
        {"sum wraps", f, {"MAX", "1", "2147483647"}, max, "#define MAX\t-2147483608 /*", 0, "", ""},
        {"amount wraps", f, {"MAX", "3", "4294967338"}, max, "#define MAX\t42 /*", 0, "", ""},
        {"space becomes a tab",
         f,
         {"SPACED", "1", "1"},
         "#define SPACED 7\r\n",
         "#define SPACED\t8\r\n",
         0,
         "",
         ""},
        {"first line",
         f,
         {"FIRST", "1", "2"},
         "#define FIRST\t5\r\n",
         "#define FIRST\t7\r\n",
         0,
         "",
         ""},
        {"last line",
         f,
         {"LAST", "1", "1"},
         "#define LAST\t3\r\n",
         "#define LAST\t4\r\n",
         0,
         "",
         ""},
        {"longer name on its own",
         f,
         {"MAX_MEMOS", "1", "1"},
         "MAX_MEMOS\t10000",
         "MAX_MEMOS\t10001",
         0,
         "",
         ""},
        {"name differing in case", f, {"max", "1", "1"}, "", "", 255, kNotFound, ""},
        {"only a prefix of a name", f, {"MAX_MEM", "1", "1"}, "", "", 255, kNotFound, ""},
        {"indented", f, {"INDENTED", "1", "1"}, "", "", 255, kNotFound, ""},
        {"tab after define", f, {"TABBED", "1", "1"}, "", "", 255, kNotFound, ""},
        {"two spaces after define", f, {"TWO_SPACES", "1", "1"}, "", "", 255, kNotFound, ""},
        {"capital define", f, {"UPPER", "1", "1"}, "", "", 255, kNotFound, ""},
        {"two definitions",
         f,
         {"TWICE", "1", "5"},
         "#define TWICE\t1\r\n",
         "#define TWICE\t6\r\n",
         0,
         "",
         ""},
        {"minus 12 plus 1",
         f,
         {"NEG", "1", "1"},
         "#define NEG\t-12\r\n",
         "#define NEG\t-11\r\n",
         0,
         "",
         ""},
        {"width change 9 + 1",
         f,
         {"WIDE", "1", "1"},
         "#define WIDE\t9\r\n",
         "#define WIDE\t10\r\n",
         0,
         "",
         ""},
        {"hex refused for add",
         f,
         {"HEX", "1", "1"},
         "",
         "",
         3,
         "",
         "value of HEX is not a decimal integer: \"0x10\""},
        {"hex replaced by set",
         f,
         {"HEX", "3", "16"},
         "#define HEX\t0x10\r\n",
         "#define HEX\t16\r\n",
         0,
         "",
         ""},
        {"no value refused for subtract",
         f,
         {"EMPTY", "2", "1"},
         "",
         "",
         3,
         "",
         "EMPTY has no value"},
        {"no value given one by set",
         f,
         {"EMPTY", "3", "4"},
         "#define EMPTY\r\n",
         "#define EMPTY\t4\r\n",
         0,
         "",
         ""},
        {"empty name", f, {"", "1", "1"}, "", "", 2, "", "empty constant name"},
        {"name with a space",
         f,
         {"MAX MEMOS", "1", "1"},
         "",
         "",
         2,
         "",
         "constant name holds white space"},
        {"empty header", "", {"A", "1", "1"}, "", "", 255, kNotFound, ""},
        {"last line without line end",
         "#define A\t1\r\n#define B\t2",
         {"B", "1", "1"},
         "B\t2",
         "B\t3",
         0,
         "",
         ""},
        {"last line without line end, wider",
         "#define A\t1\r\n#define B\t9",
         {"B", "1", "1"},
         "B\t9",
         "B\t10",
         0,
         "",
         ""},
        {"LF only",
         "#define A\t1\n#define B\t2\n#define C\t3\n",
         {"B", "1", "1"},
         "B\t2\n",
         "B\t3\n",
         0,
         "",
         ""},
        {"LF only, wider",
         "#define A\t1\n#define B 2\n#define C\t3\n",
         {"B", "1", "10"},
         "B 2\n",
         "B\t12\n",
         0,
         "",
         ""},
        {"mixed line ends",
         "#define A\t1\r\n#define B\t2\n#define C\t99\r\n",
         {"C", "1", "1"},
         "C\t99\r\n",
         "C\t100\r\n",
         0,
         "",
         ""},
        {"1,000-character line first",
         longLine + "#define A\t1\r\n",
         {"A", "1", "1"},
         "A\t1",
         "A\t2",
         0,
         "",
         ""},
        {"1,000-character line first, wider",
         longLine + "#define A\t1\r\n",
         {"A", "1", "9"},
         "A\t1",
         "A\t10",
         0,
         "",
         ""},
        {"300-character name",
         "#define " + longName + " 5 /* n */\n",
         {longName, "2", "1"},
         " 5 /*",
         "\t4 /*",
         0,
         "",
         ""},
        {"out of 32 bits for add",
         "#define BIG\t2147483648\r\n",
         {"BIG", "1", "1"},
         "",
         "",
         3,
         "",
         "value of BIG does not fit in 32 bits: \"2147483648\""},
        {"out of 32 bits, set",
         "#define BIG\t2147483648\r\n",
         {"BIG", "3", "1"},
         "BIG\t2147483648",
         "BIG\t1",
         0,
         "",
         ""},
        {"continued definition",
         "#define M\t1 \\\r\n + 2\r\n",
         {"M", "3", "1"},
         "",
         "",
         3,
         "",
         "definition of M continues on the next line"},
        {"no value on an LF line, set",
         "#define A\t1\n#define LIMIT\n#define B\t2\n",
         {"LIMIT", "3", "7"},
         "LIMIT\n",
         "LIMIT\t7\n",
         0,
         "",
         ""},
        {"no value on an LF line, add",
         "#define LIMIT\n",
         {"LIMIT", "1", "7"},
         "",
         "",
         3,
         "",
         "LIMIT has no value"},
        {"definition line of 1 MiB",
         "#define L\t1 /*" + std::string(defshift::kMaxDefinitionLine - 16, 'x') + "*/\r\n",
         {"L", "1", "1"},
         "L\t1",
         "L\t2",
         0,
         "",
         ""},
        {"definition line longer than 1 MiB",
         "x\r\n#define L\t1 /*" + std::string(defshift::kMaxDefinitionLine - 15, 'x') + "*/\r\n",
         {"L", "1", "1"},
         "",
         "",
         3,
         "",
         "the definition on line 2 is longer than 1048576 bytes; such a line is refused"},
        {"other lines of any length",
         std::string(3 * defshift::kMaxDefinitionLine, 'x') + "\n#define L\t1\n",
         {"L", "1", "1"},
         "L\t1",
         "L\t2",
         0,
         "",
         ""},
    };
    // Each case starts from a freshly written header, so the cases do not depend on each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(header_, c.header);
        std::vector<std::string> args{"@"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Defshift(args);
        // With from empty the header must come back byte for byte, which covers every refusal and
        // not-found case.
        const std::string want = c.from.empty() ? c.header : Changed(c.header, c.from, c.to);
        EXPECT_EQ(ReadFile(header_), want);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.reason.empty() ? "" : Complaint(c.reason));
        // No temporary copy may remain beside the header after any case, refused or not.
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"limits.h"});
    }
}

// The program starts without the dynamic loader: no interpreter in its
// program headers, so no shared library is looked for or loaded.
TEST(DefshiftProgram, StartsWithoutTheDynamicLoader) {
    // DEFSHIFT_STATIC tells whether this build links the tool statically; a dynamic build has an
    // interpreter, so the check does not apply to it.
    if (!DEFSHIFT_STATIC) GTEST_SKIP() << "this build links Defshift dynamically";
    const std::string elf = ReadFile(DEFSHIFT_BINARY);
    Elf64_Ehdr header{};
    // The header is copied only after the file is seen to be long enough for it.
    ASSERT_GE(elf.size(), sizeof header);
    std::memcpy(&header, elf.data(), sizeof header);
    // The magic bytes and the 64-bit class are checked first, since the fields are read through
    // the Elf64 layouts.
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        // Program headers start at e_phoff and lie e_phentsize bytes apart; each is bounds-checked
        // against the file before it is copied.
        const std::size_t at = header.e_phoff + i * header.e_phentsize;
        ASSERT_LE(at + sizeof segment, elf.size());
        std::memcpy(&segment, elf.data() + at, sizeof segment);
        // A PT_INTERP segment names the dynamic loader; any such segment fails the test.
        EXPECT_NE(segment.p_type, static_cast<std::uint32_t>(PT_INTERP)) << "segment " << i;
    }
}

// The header was never written, so its absence afterwards shows that the tool created nothing.
// With no arguments at all the status is 1 too.
TEST_F(DefshiftProcess, TooFewArgumentsTouchNothing) {
    const Outcome run = Defshift({"@", "MAX", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(fs::exists(header_));
    EXPECT_EQ(Defshift({}).status, 1);
}

// " 7" becomes "\t8", two bytes for two, so the file is written where it stands: the inode stays
// the same rather than becoming that of a new file put in its place.
TEST_F(DefshiftProcess, SameWidthIsWrittenInPlace) {
    WriteFile(header_, Fixture());
    struct stat before {
    }, after{};
    ASSERT_EQ(stat(header_.c_str(), &before), 0);
    ASSERT_EQ(Defshift({"@", "SPACED", "1", "1"}).status, 0);
    ASSERT_EQ(stat(header_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// 9 to 10 adds a byte, so the header is rewritten. The mode 0640 must survive the rewrite, and no
// copy may be left in the folder.
TEST_F(DefshiftProcess, RewriteKeepsPermissionsAndLeavesNoTemporaryFile) {
    WriteFile(header_, Fixture());
    fs::permissions(header_, fs::perms(0640));
    ASSERT_EQ(Defshift({"@", "WIDE", "1", "1"}).status, 0);
    EXPECT_EQ(ReadFile(header_), Changed(Fixture(), "WIDE\t9", "WIDE\t10"));
    EXPECT_EQ(fs::status(header_).permissions(), fs::perms(0640));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"limits.h"});
}

// The link lies in root_, outside the header's folder. After the rewrite it is still a link, and
// the file it points to holds the new value.
TEST_F(DefshiftProcess, RewriteThroughALinkChangesTheFileAndKeepsTheLink) {
    WriteFile(header_, Fixture());
    const fs::path link = root_ / "link.h";
    fs::create_symlink(header_, link);
    const Outcome run = Defshift({link.string(), "WIDE", "1", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(header_), Changed(Fixture(), "WIDE\t9", "WIDE\t10"));
}

// A missing header gets the system's error text. A folder and a mode-0444 file get the tool's own
// texts, status 4 and an untouched header.
TEST_F(DefshiftProcess, HeadersThatCannotBeChanged) {
    EXPECT_EQ(Defshift({"@", "MAX", "1", "1"}).err, Complaint("No such file or directory"));
    EXPECT_FALSE(fs::exists(header_));

    fs::create_directory(header_);
    const Outcome folder = Defshift({"@", "MAX", "1", "1"});
    EXPECT_EQ(folder.status, 4);
    EXPECT_EQ(folder.err, Complaint("not a regular file"));
    fs::remove(header_);

    WriteFile(header_, Fixture());
    fs::permissions(header_, fs::perms(0444));
    const Outcome readOnly = Defshift({"@", "MAX", "1", "1"});
    EXPECT_EQ(readOnly.status, 4);
    EXPECT_EQ(readOnly.out, "");
    EXPECT_EQ(readOnly.err, Complaint("the file is read-only"));
    EXPECT_EQ(ReadFile(header_), Fixture());
}

// A failing write (here: past the file size limit, as on a full disk) is
// reported and leaves the header as it was, with no copy left behind; the
// limit's signal does not end the tool.
TEST_F(DefshiftProcess, FailedWritesLeaveTheHeaderUnchanged) {
    // About 8 KiB of comment before and after the fixture makes the header larger than the
    // 4096-byte limit.
    const std::string padding = "/*" + std::string(8000, '-') + "*/\r\n";
    const std::string padded = padding + Fixture() + padding;
    const std::string copyFailed =
        "cannot write the new copy: File too large; the old file is unchanged";
    // The definition of SPACED starting 6 bytes below the limit of 4096, so
    // that the write in place stops inside it.
    const std::string spaced = "#define SPACED";
    const std::size_t beforeSpaced = Fixture().find(spaced);
    const std::string straddling =
        "/*" + std::string(4090 - beforeSpaced - 6, '-') + "*/\r\n" + Fixture() + padding;
    const struct {
        const char* label;
        std::string header;
        const char* name;  // WIDE forces the rewrite, SPACED writes in place
        rlim_t limit;
        std::string reason;
    } cases[] = {
        {"rewrite", padded, "WIDE", 4096, copyFailed},
        {"rewrite, limit just below the header's size", padded, "WIDE", padded.size() - 1,
         copyFailed},
        {"in place", padded, "SPACED", 4096, "write error: File too large"},
        {"in place, limit inside the definition", straddling, "SPACED", 4096,
         "write error: File too large"},
    };
    // With the header larger than the limit, both the rewrite's copy and the in-place write reach
    // the limit; a limit of the header's size minus one still stops the copy. Every case must end
    // with status 4, the exact complaint, the original bytes and no leftover copy.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string& header = c.header;
        WriteFile(header_, header);
        const Outcome run = Defshift({"@", c.name, "1", "1"}, c.limit);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, Complaint(c.reason));
        // The header's bytes are compared whole, so even a partly written in-place change would
        // show.
        EXPECT_EQ(ReadFile(header_), header);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"limits.h"});
    }
}

}  // namespace
