// Reading and saving the memo database file, against what the same bytes
// cost the file system alone. The benchmarks run interleaved (repetitions in
// random order) so that a busy moment of the shared machine falls on all of
// them alike. Prints the ratios at the end:
//   read:  ReadMemoFile / read the bytes + one new and memcpy per text (target <= 1.1)
//   write: WriteMemoFile / write the bytes to a temp file, fsync, rename,
//          fsync the folder (target <= 1.05)
//   and, to tell the two parts of a save apart, the file layer's safe
//   replace of the same bytes (already in one buffer) against that baseline,
//   and WriteMemoFile against the safe replace (what laying out the bytes costs)
// and then the peak resident memory of reading 10,000 memos of 32,767 bytes,
// against the size of the texts themselves (target <= 1.15). Set
// MEMO_BENCH_NO_PEAK to skip that part (it writes a 328 MB file).
#include "MemoStore.h"

#include "AtomicFile.h"

#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
        folder =
            fs::temp_directory_path() / ("memo_bench_" + std::to_string(std::random_device{}()));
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

// Reads the file's bytes into `bytes` (sized to the file); false when they
// did not all arrive.
bool ReadBytesInto(const std::string& path, std::vector<char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const bool whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return whole;
}

std::vector<char> ReadAllBytes(const std::string& path, std::size_t size) {
    std::vector<char> bytes(size);
    if (!ReadBytesInto(path, bytes)) {
        bytes.clear();
    }
    return bytes;
}

void BM_ReadBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::vector<char> bytes = ReadAllBytes(f.path, f.fileSize);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.fileSize));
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.fileSize));
}

// The least any reader does with one buffer per text: the bytes read into
// one buffer, then the previous texts released and each text copied into a
// buffer of its own, at the offset and with the length its index record
// gives (a reader learns them from the file, so the copy's size is not known
// when the program is compiled). Shows how much of ReadMemoFile's time the
// allocator takes. The read buffer is made once: a 2 MB allocation in every
// iteration costs anything from nothing to several times the rest,
// depending on what the benchmarks run before left in the allocator.
void BM_ReadFloor(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<std::unique_ptr<char[]>> texts(kMemos);
    std::vector<char> bytes(f.fileSize);
    for (auto _ : state) {
        if (!ReadBytesInto(f.path, bytes)) {
            state.SkipWithError("the floor read short");
        }
        for (auto& text : texts) {
            text.reset();
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto* record = reinterpret_cast<const unsigned char*>(bytes.data() + 2 + 8 * i);
            const std::size_t length = record[2] | (record[3] << 8);
            const std::size_t offset = record[4] | (record[5] << 8) | (record[6] << 16);
            texts[i].reset(new char[length + 1]);
            std::memcpy(texts[i].get(), bytes.data() + offset, length + 1);
        }
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.fileSize));
}

// The least a safe save does: the file's bytes (already in one buffer) to a
// temporary file, fsync, rename over the target, fsync the folder.
void BM_WriteBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    const std::vector<char> bytes = ReadAllBytes(f.path, f.fileSize);
    const std::string target = (f.folder / "baseline.dat").string();
    const std::string temp = target + ".tmp";
    for (auto _ : state) {
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = fd >= 0 &&
                  write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  fsync(fd) == 0;
        if (fd >= 0) {
            close(fd);
        }
        ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
        const int folder = open(f.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && folder >= 0 && fsync(folder) == 0;
        if (folder >= 0) {
            close(folder);
        }
        if (!ok) {
            state.SkipWithError("baseline write failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.fileSize));
}

void BM_WriteMemoFile(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string target = (f.folder / "saved.dat").string();
    for (auto _ : state) {
        if (!WriteMemoFile(target.c_str(), f.count, *f.table)) {
            state.SkipWithError("save failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.fileSize));
}

// The file layer's safe replace alone, of the file's bytes already in one
// buffer: what the save's protocol costs (the link and shared-folder checks,
// the sweep, the unnamed temporary file, the identity re-check) over the
// baseline's bare steps.
void BM_WriteReplaceOnly(benchmark::State& state) {
    Fixture& f = Shared();
    const std::vector<char> bytes = ReadAllBytes(f.path, f.fileSize);
    const std::string target = (f.folder / "replaced.dat").string();
    const ByteRange range{bytes.data(), bytes.size()};
    for (auto _ : state) {
        if (!ReplaceFileContents(target, &range, 1, SystemFileOps())) {
            state.SkipWithError("replace failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.fileSize));
}

// Several repetitions compared by their medians: the machine may be shared,
// and fsync times wander.
#define MEMO_BENCHMARK(name)            \
    BENCHMARK(name)                     \
        ->Unit(benchmark::kMillisecond) \
        ->UseRealTime()                 \
        ->Repetitions(9)                \
        ->ReportAggregatesOnly(true)
MEMO_BENCHMARK(BM_ReadBaseline);
MEMO_BENCHMARK(BM_ReadFloor);
MEMO_BENCHMARK(BM_ReadMemoFile);
MEMO_BENCHMARK(BM_WriteBaseline);
MEMO_BENCHMARK(BM_WriteReplaceOnly);
MEMO_BENCHMARK(BM_WriteMemoFile);

// ---------------------------------------------------------------------------
// Peak resident memory of reading the largest file the format allows.

constexpr std::size_t kLongText = 32767;

// The process's resident set now and at its peak, in kB (from /proc).
struct Resident {
    long now = -1;
    long peak = -1;
};
Resident ReadResident() {
    Resident r;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return r;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        std::sscanf(line, "VmRSS: %ld kB", &r.now);
        std::sscanf(line, "VmHWM: %ld kB", &r.peak);
    }
    std::fclose(status);
    return r;
}

// Runs work in a child process whose peak resident memory is reset just
// before it, and returns by how many kB the peak rose (-1 when unknown).
template <typename Work>
long PeakGrowth(Work work) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
#if defined(__GLIBC__)
        // Memory the parent freed but glibc kept is resident in the child
        // from the start, and reusing it would not raise the peak: hand it
        // back, so that the growth is what the work itself needs.
        malloc_trim(0);
#endif
        // "5" resets the peak to the present resident set.
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        const Resident before = ReadResident();
        const bool ok = work();
        const Resident after = ReadResident();
        long growth = ok && before.now >= 0 && after.peak >= 0 ? after.peak - before.now : -1;
        (void)!write(pipeFds[1], &growth, sizeof growth);
        _exit(0);
    }
    close(pipeFds[1]);
    long growth = -1;
    if (child < 0 || read(pipeFds[0], &growth, sizeof growth) != sizeof growth) {
        growth = -1;
    }
    close(pipeFds[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return growth;
}

void PrintPeakMemory() {
    if (std::getenv("MEMO_BENCH_NO_PEAK") != nullptr) {
        return;
    }
    const fs::path folder =
        fs::temp_directory_path() / ("memo_bench_peak_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "Ostrel.dat").string();
    std::size_t textBytes = 0;
    {
        auto table = std::make_unique<MemoTable>();
        int count = 0;
        std::string text(kLongText, 'x');
        for (int i = 0; i < kMemos; ++i) {
            text[static_cast<std::size_t>(i) % kLongText] = static_cast<char>('a' + i % 26);
            AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
            textBytes += kLongText + 1;
        }
        if (!WriteMemoFile(path.c_str(), count, *table)) {
            std::printf("peak memory: cannot write %s\n", path.c_str());
            fs::remove_all(folder);
            return;
        }
    }
    const auto fileSize = static_cast<std::size_t>(fs::file_size(path));
    const long reader = PeakGrowth([&] {
        auto table = std::make_unique<MemoTable>();
        return ReadMemoFile(*table, path.c_str()) == kMemos;
    });
    // The floor: only the texts, each read straight into its own buffer.
    const long floor = PeakGrowth([&] {
        std::vector<std::unique_ptr<char[]>> texts(kMemos);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < texts.size() && ok; ++i) {
            texts[i].reset(new char[kLongText + 1]);
            const auto at = static_cast<off_t>(2 + 8 * kMemos + i * (kLongText + 1));
            ok =
                pread(fd, texts[i].get(), kLongText + 1, at) == static_cast<ssize_t>(kLongText + 1);
        }
        close(fd);
        benchmark::DoNotOptimize(texts.data());
        return ok;
    });
    fs::remove_all(folder);
    const double texts = static_cast<double>(textBytes) / 1024.0;
    std::printf("peak memory, %d x %zu-byte memos (file %zu bytes): texts %.0f kB\n", kMemos,
                kLongText, fileSize, texts);
    std::printf("peak memory: ReadMemoFile %ld kB, ratio %.2f to the texts (target <= 1.15) %s\n",
                reader, static_cast<double>(reader) / texts,
                static_cast<double>(reader) / texts <= 1.15 ? "ok" : "OVER TARGET");
    std::printf("peak memory: floor (pread into one buffer per text) %ld kB, ratio %.2f\n", floor,
                static_cast<double>(floor) / texts);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc moves its trim and mapping thresholds the first time a large
    // block is freed, so whether 10,000 freed texts are handed back to the
    // system (and faulted in again by the next read) depended on which
    // benchmark the random order ran first: the floor took 1 ms or 15 ms.
    // Fixed thresholds give every benchmark the same allocator, as a
    // long-running program has after its first large free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    // Interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (char* arg : args) {
        given = given || std::strncmp(arg, "--benchmark_enable_random_interleaving", 38) == 0;
    }
    if (!given) {
        args.push_back(interleave);
    }
    int count = static_cast<int>(args.size());
    const int status = RunWithRatios(count, args.data(), [](const RatioReporter& reporter) {
        reporter.PrintRatio("read", "BM_ReadMemoFile", "BM_ReadFloor", 1.1);
        reporter.PrintRatio("read (allocator floor) / bare read", "BM_ReadFloor",
                            "BM_ReadBaseline");
        reporter.PrintRatio("write", "BM_WriteMemoFile", "BM_WriteBaseline", 1.05);
        reporter.PrintRatio("write (safe replace of one buffer) / baseline", "BM_WriteReplaceOnly",
                            "BM_WriteBaseline");
        reporter.PrintRatio("write / safe replace of one buffer", "BM_WriteMemoFile",
                            "BM_WriteReplaceOnly");
    });
    PrintPeakMemory();
    return status;
}
