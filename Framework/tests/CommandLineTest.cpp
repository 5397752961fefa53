// The command line's parsing rules, as a table.
#include <gtest/gtest.h>

#include <ostream>

#include "CCommandLineInfo.h"

namespace {
// Expected results of one parse; a string field that the command line does not set is expected to
// be empty.
struct ParseCase {
    std::vector<std::string> args;
    bool slashFlags;
    CCommandLineInfo::ShellCommand command;
    const char* file;
    const char* printer;
    const char* driver;
    const char* port;
    bool embedded;
    bool automated;
};

// Names the case after its command line (ctest shows it).
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << (c.slashFlags ? "slash-flags:" : "") << "[";
    // Google Test prints a parameter through this function; an empty argument is shown as "" so
    // that it stays visible.
    for (size_t i = 0; i < c.args.size(); ++i) {
        *out << (i ? " " : "") << (c.args[i].empty() ? "\"\"" : c.args[i]);
    }
    *out << "]";
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, FillsTheInfo) {
    const ParseCase& c = GetParam();
    CCommandLineInfo info;
    AfxParseCommandLine(info, c.args, c.slashFlags);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName.str(), c.file);
    EXPECT_EQ(info.m_strPrinterName.str(), c.printer);
    EXPECT_EQ(info.m_strDriverName.str(), c.driver);
    EXPECT_EQ(info.m_strPortName.str(), c.port);
    EXPECT_EQ(info.m_bRunEmbedded != FALSE, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated != FALSE, c.automated);
    // The splash is expected only when the run is neither embedded nor automated.
    EXPECT_EQ(info.m_bShowSplash != FALSE, !c.embedded && !c.automated);
}

using C = CCommandLineInfo;
// The table shows these rules. The first plain argument is the file and later plain ones are
// dropped. -p works before or after the file. After -pt, plain arguments fill the file if it is
// still empty, then printer, driver and port, and extras are dropped. -p, -pt and -dde match only
// in lower case, while unregister and embedding flags match in any case. Unknown flags and a lone
// "-" are ignored. A slash starts a flag only when slashFlags is true; otherwise "/p" is a file.
// An empty argument leaves FileNew.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParse,
    ::testing::Values(
        ParseCase{{}, false, C::FileNew, "", "", "", "", false, false},
        ParseCase{{"/tmp/x"}, false, C::FileOpen, "/tmp/x", "", "", "", false, false},
        ParseCase{
            {"doc.txt", "extra", "more"}, false, C::FileOpen, "doc.txt", "", "", "", false, false},
        ParseCase{{"-p", "a"}, false, C::FilePrint, "a", "", "", "", false, false},
        ParseCase{{"a", "-p"}, false, C::FilePrint, "a", "", "", "", false, false},
        ParseCase{{"-P", "a"}, false, C::FileOpen, "a", "", "", "", false, false},
        ParseCase{
            {"-pt", "a", "b", "c", "d"}, false, C::FilePrintTo, "a", "b", "c", "d", false, false},
        ParseCase{{"-pt", "a", "b", "c", "d", "e"},
                  false,
                  C::FilePrintTo,
                  "a",
                  "b",
                  "c",
                  "d",
                  false,
                  false},
        ParseCase{
            {"a", "x", "-pt", "b", "c"}, false, C::FilePrintTo, "a", "b", "c", "", false, false},
        ParseCase{{"-PT", "a", "b"}, false, C::FileOpen, "a", "", "", "", false, false},
        ParseCase{{"-Unregister"}, false, C::AppUnregister, "", "", "", "", false, false},
        ParseCase{{"-UNREGSERVER"}, false, C::AppUnregister, "", "", "", "", false, false},
        ParseCase{
            {"-unregister", "-Embedding"}, false, C::AppUnregister, "", "", "", "", true, false},
        ParseCase{{"-Embedding"}, false, C::FileNew, "", "", "", "", true, false},
        ParseCase{{"-eMBEDDING", "a"}, false, C::FileOpen, "a", "", "", "", true, false},
        ParseCase{{"-automation"}, false, C::FileNew, "", "", "", "", false, true},
        ParseCase{{"-dde"}, false, C::FileDDE, "", "", "", "", false, false},
        ParseCase{{"-DDE"}, false, C::FileNew, "", "", "", "", false, false},
        ParseCase{{"-dde", "a"}, false, C::FileDDE, "a", "", "", "", false, false},
        ParseCase{{"-x", "-", "a"}, false, C::FileOpen, "a", "", "", "", false, false},
        ParseCase{{"/p", "a"}, false, C::FileOpen, "/p", "", "", "", false, false},
        ParseCase{{"/p", "a"}, true, C::FilePrint, "a", "", "", "", false, false},
        ParseCase{{"/Unregister"}, true, C::AppUnregister, "", "", "", "", false, false},
        ParseCase{{""}, false, C::FileNew, "", "", "", "", false, false}));
}  // namespace
