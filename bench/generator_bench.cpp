// Fill In Data of 10,000 memos of 4 random characters (open the three files,
// read and check the source, build the texts, fill the table, write both logs,
// close) against the bare store operation: AppendMemo of the same 10,000
// texts, built and identified beforehand. Prints the ratio at the end.
#include "MemoStore.h"
#include "TestMemoGenerator.h"
#include "TestMemoRun.h"

#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kMemos = 10000;
constexpr int kMemoSize = 4;

// A folder with a random source of exactly the characters the run takes, and
// the texts that run generates, shared by both benchmarks.
struct Fixture {
    fs::path folder;
    std::string source, idLog, memoLog;
    std::vector<std::string> texts;
    std::vector<uint16_t> ids;

    Fixture() {
        folder = fs::temp_directory_path() /
                 ("generator_bench_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        source = (folder / "random.dat").string();
        idLog = (folder / "hashout.tst").string();
        memoLog = (folder / "memoout.txt").string();

        std::mt19937 random(1);
        std::uniform_int_distribution<int> printable(32, 126);
        std::string characters(static_cast<std::size_t>(kMemos) * kMemoSize, ' ');
        for (char& c : characters) {
            c = static_cast<char>(printable(random));
        }
        std::ofstream(source, std::ios::binary) << characters;

        char prefix[32];
        for (int i = 0; i < kMemos; ++i) {
            std::snprintf(prefix, sizeof prefix, "MEMO#%.4d    ", i);
            texts.push_back(prefix +
                            characters.substr(static_cast<std::size_t>(i) * kMemoSize, kMemoSize));
            ids.push_back(ComputeMemoId(texts.back().c_str()));
        }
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

void BM_AppendBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    auto table = std::make_unique<MemoTable>();
    for (auto _ : state) {
        FreeMemoTexts(*table);
        ResetMemoTable(*table);
        int count = 0;
        for (int i = 0; i < kMemos; ++i) {
            AppendMemo(f.texts[static_cast<std::size_t>(i)].c_str(),
                       f.ids[static_cast<std::size_t>(i)], count, *table);
        }
        benchmark::DoNotOptimize(count);
    }
    FreeMemoTexts(*table);
}

void BM_FillInData(benchmark::State& state) {
    Fixture& f = Shared();
    auto table = std::make_unique<MemoTable>();
    for (auto _ : state) {
        TestMemoRun run;
        FileStatus status = run.Open(f.source, f.idLog, f.memoLog);
        if (status) {
            status = run.Prepare({kMemos, kMemoSize, 0});
        }
        int count = 0;
        if (status) {
            FreeMemoTexts(*table);
            ResetMemoTable(*table);
            status = run.Generate(*table, count, [](int k) { benchmark::DoNotOptimize(k); });
        }
        const FileStatus closed = run.Close();
        if (!status || !closed || count != kMemos) {
            state.SkipWithError(status ? closed.message.c_str() : status.message.c_str());
            break;
        }
    }
    FreeMemoTexts(*table);
}

BENCHMARK(BM_AppendBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillInData)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintRatio("Fill In Data of 10000 memos / AppendMemo of the same texts",
                            "BM_FillInData", "BM_AppendBaseline");
    });
}
