// memo_compare_driver: runs the memo store and the generator on files named
// on its command line, so that tools/compare-linux-windows.sh can feed the
// same inputs to the Linux and the Windows build and compare the outputs.
// A test program, not shipped.
//
//   memo_compare_driver fill <random.dat> <id log> <memo log> <memo file> N S D
//       a Fill In Data run with those files and parameters, then Save File
//   memo_compare_driver resave <memo file in> <memo file out>
//       Load File, then Save File
//
// Exit status 0 when every step succeeded, 1 for a usage error, 2 when a
// step failed (the reason on stderr).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "MemoStore.h"
#include "TestMemoRun.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailed = 2;

int Failed(const std::string& reason) {
    std::fprintf(stderr, "memo_compare_driver: %s\n", reason.c_str());
    return kExitFailed;
}

// The table is large (10,000 slots): on the heap, released with its texts.
struct OwnedTable {
    std::unique_ptr<MemoTable> table = std::make_unique<MemoTable>();
    ~OwnedTable() { FreeMemoTexts(*table); }
};

int Fill(char** args) {
    FillParameters params{std::atoi(args[4]), std::atoi(args[5]), std::atoi(args[6])};
    TestMemoRun run;
    if (FileStatus opened = run.Open(args[0], args[1], args[2]); !opened)
        return Failed(opened.message);
    if (FileStatus prepared = run.Prepare(params); !prepared) return Failed(prepared.message);
    OwnedTable memos;
    int count = 0;
    if (FileStatus made = run.Generate(*memos.table, count, {}); !made) return Failed(made.message);
    if (FileStatus closed = run.Close(); !closed) return Failed(closed.message);
    if (FileStatus saved = WriteMemoFile(args[3], count, *memos.table); !saved)
        return Failed(saved.message);
    return kExitOk;
}

int Resave(char** args) {
    OwnedTable memos;
    FileStatus diagnosis;
    const int count = ReadMemoFile(*memos.table, args[0], diagnosis);
    if (!diagnosis) return Failed(diagnosis.message);
    if (FileStatus saved = WriteMemoFile(args[1], count, *memos.table); !saved)
        return Failed(saved.message);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "fill" && argc == 9) return Fill(argv + 2);
    if (command == "resave" && argc == 4) return Resave(argv + 2);
    std::fprintf(
        stderr,
        "usage: memo_compare_driver fill <random.dat> <id log> <memo log> <memo file> N S D\n"
        "       memo_compare_driver resave <memo file in> <memo file out>\n");
    return kExitUsage;
}
