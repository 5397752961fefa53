// memotool against baselines measured in the same run, each a whole process
// with its output sent to /dev/null:
//  - dump of 10,000 memos (133 bytes each) against `cat` of the same file,
//    and against a bare loop that reads the file with the store and prints
//    the same records with printf and putchar;
//  - generate of 10,000 memos against the bare generator core (open, prepare,
//    generate, close) plus the bare save (WriteMemoFile), with the same files;
//  - diff of two such databases, one memo apart, against `cmp` of the same two
//    files (cmp stops at the first difference, so it is given two equal ones
//    of the same size to read in full).
// The bare loops are this program re-run with --bare-dump or --bare-generate.
// The rows with targets are each measured pair by pair (the floor and memotool
// in turn, the order swapped every other pair, so a drift in the machine's
// speed touches both alike) and reported as the median of the pairs' ratios,
// with their spread:
//  - dump of random bytes at most 1.2 x a plain C loop with an escape table
//    writing the same listing (memotool_floor dump);
//  - dump --format json at most 1.5 x the text dump of the same file, on the
//    random bytes and on realistic text (words, CR LF, tabs, backslash
//    paths, code page 1252 letters);
//  - create of 10,000 memos from their text listing at most 1.2 x a plain C
//    program doing the same parse, identifiers and atomic save
//    (memotool_floor create);
//  - generate at most 1.1 x a plain C generator writing the same three
//    files with the same atomic save (memotool_floor generate).
#include "MemoStore.h"
#include "TestMemoRun.h"

#include <benchmark/benchmark.h>

#include "BenchProcess.h"
#include "BenchRatio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kMemos = 10000;
constexpr int kGenerateSize = 4;  // 10,000 x 4 stays below the 50,000 limit

std::string self;  // this program, for the bare modes

struct Fixture {
    fs::path folder;
    std::string database, changed, source, out, idLog, memoLog, listing, words;

    Fixture() {
        folder = fs::temp_directory_path() /
                 ("memotool_bench_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        database = (folder / "dump.dat").string();
        changed = (folder / "changed.dat").string();
        source = (folder / "random.dat").string();
        out = (folder / "generated.dat").string();
        idLog = (folder / "hashout.tst").string();
        memoLog = (folder / "memoout.txt").string();
        listing = (folder / "listing.txt").string();
        words = (folder / "words.dat").string();

        // 10,000 memos as Fill In Data's defaults make them: the prefix and
        // 120 random bytes, some of which dump must escape.
        std::mt19937 random(1);
        std::uniform_int_distribution<int> byte(1, 255);
        auto table = std::make_unique<MemoTable>();
        int count = 0;
        char text[160];
        for (int i = 0; i < kMemos; ++i) {
            const int prefix = std::snprintf(text, sizeof text, "MEMO#%.4d    ", i);
            for (int k = 0; k < 120; ++k)
                text[prefix + k] = static_cast<char>(byte(random));
            text[prefix + 120] = '\0';
            AppendMemo(text, ComputeMemoId(text), count, *table);
        }
        if (!WriteMemoFile(database.c_str(), count, *table)) std::abort();
        // The same memos with the last one's last byte changed.
        const char* last = GetMemoText(*table, kMemos - 1);
        std::string lastText(last);
        lastText.back() = lastText.back() == 'x' ? 'y' : 'x';
        AppendMemo(lastText.c_str(), ComputeMemoId(lastText.c_str()), --count, *table);
        if (!WriteMemoFile(changed.c_str(), count, *table)) std::abort();

        // Memos as people write them, for the json dump's second row.
        const char* pieces[] = {"Caf\xE9 ",
                                "na\xEFve ",
                                "C:\\Palm\\UserA ",
                                "\t",
                                "\r\n",
                                "meeting ",
                                "the ",
                                "of ",
                                "\x80 5 ",
                                "Stra\xDF"
                                "e ",
                                "notes "};
        std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
        count = 0;
        for (int i = 0; i < kMemos; ++i) {
            std::string memo = "MEMO#" + std::to_string(i) + " ";
            while (memo.size() < 120)
                memo += pieces[piece(random)];
            AppendMemo(memo.c_str(), ComputeMemoId(memo.c_str()), count, *table);
        }
        if (!WriteMemoFile(words.c_str(), count, *table)) std::abort();
        // The text listing of the random memos, for create.
        if (std::system(
                ("'" MEMOTOOL_BINARY "' dump '" + database + "' > '" + listing + "'").c_str()) != 0)
            std::abort();

        std::string characters(static_cast<std::size_t>(kMemos) * kGenerateSize, ' ');
        std::uniform_int_distribution<int> printable(32, 126);
        for (char& c : characters)
            c = static_cast<char>(printable(random));
        std::ofstream(source, std::ios::binary) << characters;
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& words) {
    for (auto _ : state) {
        if (!RunQuietly(words)) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

void BM_Cat(benchmark::State& state) {
    RunEach(state, {"cat", Shared().database});
}
void BM_BareDump(benchmark::State& state) {
    RunEach(state, {self, "--bare-dump", Shared().database});
}
void BM_MemotoolDump(benchmark::State& state) {
    RunEach(state, {MEMOTOOL_BINARY, "dump", Shared().database});
}

void BM_BareGenerate(benchmark::State& state) {
    const Fixture& f = Shared();
    RunEach(state, {self, "--bare-generate", f.source, f.idLog, f.memoLog, f.out});
}
void BM_MemotoolGenerate(benchmark::State& state) {
    const Fixture& f = Shared();
    RunEach(state, {MEMOTOOL_BINARY, "generate", "-n", std::to_string(kMemos), "-s",
                    std::to_string(kGenerateSize), "--source", f.source, "--out", f.out,
                    "--memo-log", f.memoLog, "--id-log", f.idLog});
}

void BM_Cmp(benchmark::State& state) {
    RunEach(state, {"cmp", Shared().database, Shared().database});
}
void BM_MemotoolDiff(benchmark::State& state) {
    for (auto _ : state) {
        // diff exits 1 for "different": that is its success here.
        if (RunQuietly({MEMOTOOL_BINARY, "diff", Shared().database, Shared().changed})) {
            state.SkipWithError("diff found no difference");
            return;
        }
    }
}

// Each pair's ratio (memotool / floor), by the benchmark that ran them.
std::map<std::string, std::vector<double>> pairRatios;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void RunPairs(benchmark::State& state, const char* name, const std::vector<std::string>& floorWords,
              const std::vector<std::string>& toolWords) {
    std::vector<double>& ratios = pairRatios[name];
    bool toolFirst = false;
    for (auto _ : state) {
        double floorTime = 0, toolTime = 0;
        for (int k = 0; k < 2; ++k) {
            const bool tool = (k == 0) == toolFirst;
            const auto start = std::chrono::steady_clock::now();
            if (!RunQuietly(tool ? toolWords : floorWords)) {
                state.SkipWithError(tool ? "memotool failed" : "the floor failed");
                return;
            }
            (tool ? toolTime : floorTime) = Seconds(std::chrono::steady_clock::now() - start);
        }
        toolFirst = !toolFirst;
        ratios.push_back(toolTime / floorTime);
        state.SetIterationTime(toolTime);
    }
}

void BM_DumpAgainstFloor(benchmark::State& state) {
    RunPairs(state, "BM_DumpAgainstFloor", {MEMOTOOL_FLOOR_BINARY, "dump", Shared().database},
             {MEMOTOOL_BINARY, "dump", Shared().database});
}
void BM_GenerateAgainstFloor(benchmark::State& state) {
    const Fixture& f = Shared();
    RunPairs(state, "BM_GenerateAgainstFloor",
             {MEMOTOOL_FLOOR_BINARY, "generate", std::to_string(kMemos),
              std::to_string(kGenerateSize), f.source, f.idLog, f.memoLog, f.out},
             {MEMOTOOL_BINARY, "generate", "-n", std::to_string(kMemos), "-s",
              std::to_string(kGenerateSize), "--source", f.source, "--out", f.out, "--memo-log",
              f.memoLog, "--id-log", f.idLog});
}

void BM_CreateAgainstFloor(benchmark::State& state) {
    const Fixture& f = Shared();
    RunPairs(state, "BM_CreateAgainstFloor", {MEMOTOOL_FLOOR_BINARY, "create", f.listing, f.out},
             {MEMOTOOL_BINARY, "create", f.listing, f.out});
}
void BM_JsonDumpAgainstText(benchmark::State& state) {
    RunPairs(state, "BM_JsonDumpAgainstText", {MEMOTOOL_BINARY, "dump", Shared().database},
             {MEMOTOOL_BINARY, "dump", "--format", "json", Shared().database});
}
void BM_JsonDumpAgainstTextOfWords(benchmark::State& state) {
    RunPairs(state, "BM_JsonDumpAgainstTextOfWords", {MEMOTOOL_BINARY, "dump", Shared().words},
             {MEMOTOOL_BINARY, "dump", "--format", "json", Shared().words});
}

void PrintPairs(const char* what, const std::string& name, double target) {
    std::vector<double> ratios = pairRatios[name];
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("%s: ratio %.2f (median of %zu pairs, %.2f to %.2f) (target <= %.2f) %s\n", what,
                median, ratios.size(), ratios.front(), ratios.back(), target,
                median <= target ? "ok" : "OVER TARGET");
}

BENCHMARK(BM_DumpAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_GenerateAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_CreateAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_JsonDumpAgainstText)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_JsonDumpAgainstTextOfWords)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDump)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemotoolDump)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemotoolDiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareGenerate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemotoolGenerate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The obvious way to print the records: printf per field, putchar or printf
// per byte of text.
int BareDump(const char* path) {
    auto table = std::make_unique<MemoTable>();
    const int count = ReadMemoFile(*table, path);
    for (int i = 0; i < count; ++i) {
        const char* text = GetMemoText(*table, i);
        std::printf("%d\t%d\t%zu\t", i + 1, (*table)[static_cast<std::size_t>(i)].id,
                    std::strlen(text));
        for (const char* p = text; *p != '\0'; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            switch (byte) {
            case '\r':
                std::fputs("\\r", stdout);
                break;
            case '\n':
                std::fputs("\\n", stdout);
                break;
            case '\t':
                std::fputs("\\t", stdout);
                break;
            case '\\':
                std::fputs("\\\\", stdout);
                break;
            default:
                if (byte >= 0x20 && byte < 0x7F)
                    std::putchar(byte);
                else
                    std::printf("\\x%02x", byte);
            }
        }
        std::putchar('\n');
    }
    return count == kMemos ? 0 : 1;
}

// The generator core and the save, nothing else.
int BareGenerate(char** paths) {
    auto table = std::make_unique<MemoTable>();
    TestMemoRun run;
    int count = 0;
    const bool ok = run.Open(paths[0], paths[1], paths[2]) &&
                    run.Prepare({kMemos, kGenerateSize, 0}) && run.Generate(*table, count, {}) &&
                    run.Close() && WriteMemoFile(paths[3], count, *table);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--bare-dump") == 0) return BareDump(argv[2]);
    if (argc == 6 && std::strcmp(argv[1], "--bare-generate") == 0) return BareGenerate(argv + 2);
    self = fs::absolute(argv[0]).string();
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintWallRatio("memotool dump of 10000 memos / cat of the file", "BM_MemotoolDump",
                                "BM_Cat");
        reporter.PrintWallRatio("memotool dump of 10000 memos / bare printf loop",
                                "BM_MemotoolDump", "BM_BareDump");
        reporter.PrintWallRatio("memotool diff of two 10000-memo files / cmp of the same size",
                                "BM_MemotoolDiff", "BM_Cmp");
        reporter.PrintWallRatio("memotool generate of 10000 memos / bare generator core and save",
                                "BM_MemotoolGenerate", "BM_BareGenerate");
        PrintPairs("memotool dump of 10000 memos / plain C loop with an escape table",
                   "BM_DumpAgainstFloor", 1.2);
        PrintPairs("memotool create of 10000 memos / plain C parse, identifiers and atomic save",
                   "BM_CreateAgainstFloor", 1.2);
        PrintPairs("memotool dump --format json / text dump, random bytes",
                   "BM_JsonDumpAgainstText", 1.5);
        PrintPairs("memotool dump --format json / text dump, realistic text",
                   "BM_JsonDumpAgainstTextOfWords", 1.5);
        PrintPairs("memotool generate of 10000 memos / plain C generator and the same atomic save",
                   "BM_GenerateAgainstFloor", 1.1);
    });
}
