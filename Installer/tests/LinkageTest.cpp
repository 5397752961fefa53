// How the program is bound to its library: recorded in the dynamic section,
// found beside the program, and resolved at start-up, so that a missing
// library or a library without the entry stops the program before it runs.
#include <sstream>
#include <string>
#include <vector>

#include "InstallerFixture.h"

namespace {

class LinkageTest : public InstallerFixture {
protected:
    // readelf's output for args, checked to have run.
    std::string Readelf(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"readelf"};
        argv.insert(argv.end(), args.begin(), args.end());
        const ChildResult run = RunProgram(kReadelf, argv);
        EXPECT_TRUE(run.exited && run.status == 0) << run.err;
        return run.out;
    }

    // The lines of text holding needle.
    static std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
        std::vector<std::string> found;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(needle) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // A folder holding a copy of the program and, when given, a copy of
    // library under its own file name. Returns the copied program.
    std::filesystem::path CopyProgram(const std::string& folderName,
                                      const std::filesystem::path& library = {}) {
        const std::filesystem::path folder = MakeFolder(folderName);
        std::filesystem::copy_file(kInstaller, folder / kInstaller.filename());
        if (!library.empty()) {
            std::filesystem::copy_file(library, folder / library.filename());
        }
        return folder / kInstaller.filename();
    }
};

TEST_F(LinkageTest, DynamicSectionNeedsTheLibraryBesideTheProgram) {
    const std::string dynamic = Readelf({"--dynamic", "--wide", kInstaller.string()});
    const auto needed = LinesWith(dynamic, "Shared library: [libINSTAIDE.so]");
    ASSERT_EQ(needed.size(), 1u) << dynamic;
    EXPECT_NE(needed[0].find("(NEEDED)"), std::string::npos) << needed[0];
    // Only $ORIGIN: no build-tree path that would find the library elsewhere.
    // As DT_RPATH, which comes before LD_LIBRARY_PATH; DT_RUNPATH would not.
    const auto runpath = LinesWith(dynamic, "path: [");
    ASSERT_EQ(runpath.size(), 1u) << dynamic;
    EXPECT_NE(runpath[0].find("(RPATH)"), std::string::npos) << runpath[0];
    EXPECT_NE(runpath[0].find("Library rpath: [$ORIGIN]"), std::string::npos) << runpath[0];
    // Every symbol is resolved at start-up (-z now), the entry included.
    bool bindNow = false;
    for (const std::string& line : LinesWith(dynamic, "(FLAGS)")) {
        bindNow = bindNow || line.find("BIND_NOW") != std::string::npos;
    }
    for (const std::string& line : LinesWith(dynamic, "(FLAGS_1)")) {
        bindNow = bindNow || line.find(" NOW") != std::string::npos;
    }
    EXPECT_TRUE(bindNow) << dynamic;
}

TEST_F(LinkageTest, ProgramImportsTheEntryAndTheLibraryExportsIt) {
    // Symbol table columns: Num: Value Size Type Bind Vis Ndx Name.
    auto entry = [&](const std::filesystem::path& file) {
        const std::string symbols = Readelf({"--dyn-syms", "--wide", file.string()});
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : LinesWith(symbols, "InstaideEntry103")) {
            std::istringstream fields(line);
            std::vector<std::string> row;
            for (std::string field; fields >> field;) {
                row.push_back(field);
            }
            rows.push_back(row);
        }
        return rows;
    };
    const auto exported = entry(kInstaide);
    ASSERT_EQ(exported.size(), 1u);
    ASSERT_EQ(exported[0].size(), 8u);
    EXPECT_EQ(exported[0][3], "FUNC");
    EXPECT_EQ(exported[0][4], "GLOBAL");
    EXPECT_EQ(exported[0][5], "DEFAULT");
    EXPECT_NE(exported[0][6], "UND");
    EXPECT_EQ(exported[0][7], "InstaideEntry103");

    const auto imported = entry(kInstaller);
    ASSERT_EQ(imported.size(), 1u);
    ASSERT_EQ(imported[0].size(), 8u);
    EXPECT_EQ(imported[0][6], "UND");

    // Bound by the loader, never looked up at run time.
    const std::string programSymbols = Readelf({"--dyn-syms", "--wide", kInstaller.string()});
    EXPECT_TRUE(LinesWith(programSymbols, " dlopen").empty());
    EXPECT_TRUE(LinesWith(programSymbols, " dlsym").empty());
}

TEST_F(LinkageTest, CopyBesideTheLibraryRuns) {
    const std::filesystem::path program = CopyProgram("with-library", kInstaide);
    const ChildResult run =
        RunProgram(program, {"Installer", "a", "b"}, {{"INSTAIDE_RESULT", "7"}});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(Log(), "a\tb\n");
}

// A library of the same name earlier on LD_LIBRARY_PATH is not the one
// called: the program's own folder comes first.
TEST_F(LinkageTest, LibraryBesideTheProgramWinsOverLdLibraryPath) {
    const std::string impostorFolder = kImpostor.parent_path().string();
    for (const std::string& path :
         {impostorFolder, impostorFolder + ":" + kInstaide.parent_path().string()}) {
        SCOPED_TRACE(path);
        std::filesystem::remove(LogPath());
        const ChildResult run = RunInstaller({"a", "b"}, {{"LD_LIBRARY_PATH", path}});
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Log(), "a\tb\n");
    }
}

TEST_F(LinkageTest, ProgramDoesNotStartWithoutALibraryHoldingTheEntry) {
    struct Case {
        const char* folder;
        std::filesystem::path library;  // copied beside the program, if any
        const char* missing;            // what the loader says is missing
    };
    const Case cases[] = {
        {"without-library", {}, "libINSTAIDE.so"},
        {"library-without-entry", kWithoutEntry, "InstaideEntry103"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path program = CopyProgram(c.folder, c.library);
        // With no arguments a started program would print its usage line; the
        // loader stops it before that.
        for (const std::vector<std::string>& argv :
             {std::vector<std::string>{"Installer", "a", "b"},
              std::vector<std::string>{"Installer"}}) {
            SCOPED_TRACE(std::string(c.folder) + ", arguments: " + std::to_string(argv.size() - 1));
            const ChildResult run = RunProgram(program, argv);
            ASSERT_TRUE(run.exited) << run.err;
            EXPECT_EQ(run.status, kExitLoaderFailed);
            EXPECT_NE(run.err.find(c.missing), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find(kUsage), std::string::npos) << run.err;
            EXPECT_EQ(Log(), std::nullopt);
        }
    }
}

}  // namespace
