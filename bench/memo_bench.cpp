// Reading and saving the memo database file, against what the same bytes
// cost the file system alone. Prints the two ratios at the end:
//   read:  ReadMemoFile / read the file's bytes into memory    (target <= 2)
//   write: WriteMemoFile / write them to a temp file, fsync, rename (target <= 1.5)
#include "MemoStore.h"

#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMemos = 10000;
constexpr std::size_t kTextLength = 213;

// A folder holding one memo file of kMemos memos, shared by every benchmark.
struct Fixture {
    fs::path folder;
    std::string path;
    std::unique_ptr<MemoTable> table = std::make_unique<MemoTable>();
    int count = 0;
    std::size_t fileSize = 0;

    Fixture() {
        folder = fs::temp_directory_path() / ("memo_bench_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        path = (folder / "Ostrel.dat").string();
        std::mt19937 random(1);
        std::uniform_int_distribution<int> printable(32, 126);
        std::string text(kTextLength, ' ');
        for (int i = 0; i < kMemos; ++i) {
            for (char& c : text) {
                c = static_cast<char>(printable(random));
            }
            AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
        }
        if (!WriteMemoFile(path.c_str(), count, *table)) {
            std::fprintf(stderr, "memo_bench: %s: cannot write the fixture\n", path.c_str());
            std::exit(1);
        }
        fileSize = static_cast<std::size_t>(fs::file_size(path));
    }
    ~Fixture() { fs::remove_all(folder); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

std::vector<char> ReadAllBytes(const std::string& path, std::size_t size) {
    std::vector<char> bytes(size);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {};
    }
    if (std::fread(bytes.data(), 1, size, file) != size) {
        bytes.clear();
    }
    std::fclose(file);
    return bytes;
}

void BM_ReadBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::vector<char> bytes = ReadAllBytes(f.path, f.fileSize);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.fileSize));
}

void BM_ReadMemoFile(benchmark::State& state) {
    Fixture& f = Shared();
    auto table = std::make_unique<MemoTable>();
    for (auto _ : state) {
        const int read = ReadMemoFile(*table, f.path.c_str());
        if (read != kMemos) {
            state.SkipWithError("short read");
        }
        benchmark::DoNotOptimize(table.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.fileSize));
}

// The least any reader does with one buffer per text: the baseline read,
// then the previous texts released and each text copied into a buffer of its
// own. Shows how much of ReadMemoFile's time the allocator takes.
void BM_ReadFloor(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<std::unique_ptr<char[]>> texts(kMemos);
    constexpr std::size_t kFirstText = 2 + 8 * static_cast<std::size_t>(kMemos);
    for (auto _ : state) {
        std::vector<char> bytes = ReadAllBytes(f.path, f.fileSize);
        for (auto& text : texts) {
            text.reset();
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i].reset(new char[kTextLength + 1]);
            std::memcpy(texts[i].get(), bytes.data() + kFirstText + i * (kTextLength + 1),
                        kTextLength + 1);
        }
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.fileSize));
}

void BM_WriteBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    const std::vector<char> bytes = ReadAllBytes(f.path, f.fileSize);
    const std::string target = (f.folder / "baseline.dat").string();
    const std::string temp = target + ".tmp";
    for (auto _ : state) {
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const bool ok = fd >= 0 &&
                        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        fsync(fd) == 0;
        if (fd >= 0) {
            close(fd);
        }
        if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
            state.SkipWithError("baseline write failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.fileSize));
}

void BM_WriteMemoFile(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string target = (f.folder / "saved.dat").string();
    for (auto _ : state) {
        if (!WriteMemoFile(target.c_str(), f.count, *f.table)) {
            state.SkipWithError("save failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.fileSize));
}

// Several repetitions compared by their medians: the machine may be shared,
// and fsync times wander.
#define MEMO_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true)
MEMO_BENCHMARK(BM_ReadBaseline);
MEMO_BENCHMARK(BM_ReadFloor);
MEMO_BENCHMARK(BM_ReadMemoFile);
MEMO_BENCHMARK(BM_WriteBaseline);
MEMO_BENCHMARK(BM_WriteMemoFile);

}  // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintRatio("read", "BM_ReadMemoFile", "BM_ReadBaseline", 2.0);
        reporter.PrintRatio("read (allocator floor)", "BM_ReadFloor", "BM_ReadBaseline", 2.0);
        reporter.PrintRatio("write", "BM_WriteMemoFile", "BM_WriteBaseline", 1.5);
    });
}
