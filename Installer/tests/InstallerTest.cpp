// The install front-end as a process: what reaches the library, what the exit
// status becomes, and what happens with too few arguments.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "InstallerFixture.h"

namespace {

using InstallerTest = InstallerFixture;

TEST_F(InstallerTest, FirstTwoArgumentsReachTheLibraryUnchanged) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;  // the stand-in's log line
    };
    // Each log line is the first argument, a tab, the second argument and a line feed; the cases
    // check that blanks, empty strings, bytes above 0x7F and printf directives reach the library
    // as the same bytes.
    const Case cases[] = {
        {"two arguments", {"setup.prc", "C:\\Palm\\UserA"}, "setup.prc\tC:\\Palm\\UserA\n"},
        {"a third is ignored", {"a", "b", "c"}, "a\tb\n"},
        {"many more are ignored", {"a", "b", "c", "d", "e", "f"}, "a\tb\n"},
        {"blanks stay in one string", {"  two  blanks ", "x y"}, "  two  blanks \tx y\n"},
        {"empty strings", {"", ""}, "\t\n"},
        {"bytes past ASCII", {"\xE9t\xE9", "\x80\xFF"}, "\xE9t\xE9\t\x80\xFF\n"},
        {"format directives", {"%s%n", "%d\\"}, "%s%n\t%d\\\n"},
        {"option-like strings", {"--help", "-"}, "--help\t-\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is removed before each case so that Log() holds only that run's line; remove
        // does not fail when the file is missing.
        std::filesystem::remove(LogPath());
        const ChildResult run = RunInstaller(c.args);
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(Log(), c.line);
        // The program itself says nothing.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
}

// sh -c takes its next argument as $0, so the installer path becomes $0; inside double quotes sh
// keeps \P and \Q as written, and the three words after the program reach it as three arguments,
// the third ignored.
TEST_F(InstallerTest, QuotedArgumentWithBlanksArrivesAsOneString) {
    // The shell does the quoting, as a user's command line would.
    const ChildResult run = RunProgram(
        "/bin/sh", {"sh", "-c", R"("$0" "C:\Program Files\Quillet" 'memo  file.prc' third)",
                    kInstaller.string()});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Log(), "C:\\Program Files\\Quillet\tmemo  file.prc\n");
}

TEST_F(InstallerTest, LibraryResultBecomesTheExitStatus) {
    struct Case {
        std::optional<std::string> result;  // INSTAIDE_RESULT, or unset
        int status;                         // POSIX keeps the low 8 bits
    };
    // Only the low 8 bits survive: 263 is 0x107 and gives 7, -1 gives 255, 4294967295 is taken as
    // 32 bits all set and gives 255, and 0xC0000005 gives 5; unset and empty both give 0.
    const Case cases[] = {
        {std::nullopt, 0},  {"", 0},
        {"0", 0},           {"7", 7},
        {"+7", 7},          {"1", 1},
        {"255", 255},       {"256", 0},
        {"263", 7},         {"-1", 255},
        {"-256", 0},        {"0x107", 7},
        {"0XFF", 255},      {"2147483647", 255},
        {"-2147483648", 0}, {"4294967295", 255},
        {"0xC0000005", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.value_or("(unset)"));
        std::filesystem::remove(LogPath());
        const ChildResult run = RunInstaller({"a", "b"}, {{"INSTAIDE_RESULT", c.result}});
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Log(), "a\tb\n");
    }
}

TEST_F(InstallerTest, StandInRejectsAResultThatIsNotA32BitInteger) {
    // Each of these is refused: blanks on either side, trailing text, values past 32 bits such as
    // 4294967296 or -2147483649, a bare 0x, and doubled or misplaced signs.
    for (const char* text : {"abc", "7x", " 7", "7 ", "4294967296", "-2147483649", "0x",
                             "0x100000000", "+-7", "--7", "0x-1", "99999999999999999999999"}) {
        SCOPED_TRACE(text);
        std::filesystem::remove(LogPath());
        const ChildResult run = RunInstaller({"a", "b"}, {{"INSTAIDE_RESULT", text}});
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 255);  // the stand-in's -1
        EXPECT_EQ(run.err, std::string("INSTAIDE: INSTAIDE_RESULT: not a 32-bit integer: \"") +
                               text + "\"\n");
        // The call still happened and is on record.
        EXPECT_EQ(Log(), "a\tb\n");
    }
}

TEST_F(InstallerTest, LogKeepsEarlierLinesAndAddsOnePerCall) {
    {
        // The stream closes at the end of the block, before the first run opens the log.
        std::ofstream earlier(LogPath(), std::ios::binary);
        earlier << "earlier line\n";
    }
    ASSERT_EQ(RunInstaller({"first", "call"}).status, 0);
    // The third argument of the second call is not logged.
    ASSERT_EQ(RunInstaller({"second", "call", "ignored"}).status, 0);
    EXPECT_EQ(Log(), "earlier line\nfirst\tcall\nsecond\tcall\n");
}

TEST_F(InstallerTest, UnwritableLogIsAFailureNotASuccess) {
    const std::filesystem::path log = Scratch() / "no-such-folder" / "calls.log";
    const ChildResult run =
        RunInstaller({"a", "b"}, {{"INSTAIDE_LOG", log.string()}, {"INSTAIDE_RESULT", "0"}});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, "INSTAIDE: " + log.string() + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(InstallerTest, EmptyLogSettingMeansNoLog) {
    // An empty INSTAIDE_LOG still lets the call run and succeed, but no file is written.
    const ChildResult run = RunInstaller({"a", "b"}, {{"INSTAIDE_LOG", ""}});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Log(), std::nullopt);
}

TEST_F(InstallerTest, FewerThanTwoArgumentsGiveUsageAndNoCall) {
    struct Case {
        const char* what;
        std::vector<std::string> argv;  // the whole vector, program name included
    };
    const Case cases[] = {
        // Linux may hand such a program an empty argv[0]; either way it must
        // not read past the end of the list.
        {"not even a program name", {}},
        {"no arguments", {"Installer"}},
        {"one argument", {"Installer", "only-one"}},
        {"one empty argument", {"Installer", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // INSTAIDE_RESULT 7 would give status 7 if the library were called, so status 64 and the
        // absent log both show it was not; an empty argv starts the program with argc 0.
        const ChildResult run = RunProgram(kInstaller, c.argv, {{"INSTAIDE_RESULT", "7"}});
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.err, kUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Log(), std::nullopt) << "the library was called";
    }
}

}  // namespace
