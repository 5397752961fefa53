// Times whole runs of Defshift and of GNU `sed -i` making the same change to
// the same 50 MB header, and reports sed's time over Defshift's: how many
// times faster Defshift is. Every run flips the value back and forth, so the
// header keeps its size and both programs see the same file.
//
// Cases: the definition near the top and near the bottom (a change of the
// same width, which Defshift writes in place), and 9 <-> 10 near the top (a
// change of width, which Defshift writes through a new copy of the header).
//
// Also the change in place near the top against its floor: defshift_floor, a
// program that only pwrites the new bytes and fdatasyncs them, on a copy of
// the same header. The two run interleaved, one of each per iteration in
// alternating order, and the ratio of their median times is reported (target
// <= 1.1): what Defshift costs beyond the one sync it must wait for.
//
// DEFSHIFT_BENCH_BINARY, when set, names another Defshift to time (an older
// build, for a before-and-after figure).
#include <benchmark/benchmark.h>

#include "BenchProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeaderBytes = 50u << 20;

std::string Defshift() {
    const char* other = std::getenv("DEFSHIFT_BENCH_BINARY");
    return other != nullptr && *other != '\0' ? other : DEFSHIFT_BINARY;
}

struct Case {
    const char* label;  // benchmark name part
    const char* title;  // what the report calls it
    bool near_top;
    const char* low;  // the two values the run flips between
    const char* high;
    fs::path header;
    bool raised = false;  // whether the header holds `high` now
};

std::vector<Case>& Cases() {
    static std::vector<Case> cases = {
        {"in_place_top", "in place, near the top", true, "41", "42", {}},
        {"in_place_bottom", "in place, near the bottom", false, "41", "42", {}},
        {"rewrite_width", "width change (rewrite), near the top", true, "9", "10", {}},
    };
    return cases;
}

// Filler definitions around one "#define TARGET<tab>value /* ... */" line.
void WriteHeader(const fs::path& path, bool near_top, const std::string& value) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string target = "#define TARGET\t" + value + " /* the one to change */\r\n";
    std::size_t written = 0;
    const std::size_t target_at = near_top ? 4096 : kHeaderBytes - 4096;
    bool placed = false;
    for (long n = 0; written < kHeaderBytes; ++n) {
        if (!placed && written >= target_at) {
            out << target;
            written += target.size();
            placed = true;
        }
        const std::string line = "#define FILLER_" + std::to_string(n) + "\t" +
                                 std::to_string(n % 1000) + " /* generated */\r\n";
        out << line;
        written += line.size();
    }
}

// The same edit for both programs: the first TARGET's value, to the other
// of its two values.
std::vector<std::string> Command(bool sed, const Case& c) {
    const std::string from = c.raised ? c.high : c.low;
    const std::string to = c.raised ? c.low : c.high;
    if (sed) {
        return {"sed", "-i",
                "0,/^#define TARGET\\s/s/^#define TARGET\\s\\+" + from + "\\b/#define TARGET\\t" +
                    to + "/",
                c.header.string()};
    }
    // Add or subtract the difference: operation 1 or 2.
    return {Defshift(), c.header.string(), "TARGET", c.raised ? "2" : "1",
            std::to_string(std::stoi(c.high) - std::stoi(c.low))};
}

void RunEdit(benchmark::State& state, bool sed, Case* c) {
    for (auto _ : state) {
        if (!RunQuietly(Command(sed, *c))) {
            state.SkipWithError("the edit failed");
            return;
        }
        c->raised = !c->raised;
    }
}

// ---- The change in place against its floor. ----

struct FloorPair {
    fs::path ours;       // the header Defshift changes
    fs::path floor;      // the same bytes, changed by defshift_floor
    std::string offset;  // of the definition line, in decimal
    bool raised = false;
    std::vector<double> ours_seconds, floor_seconds;
};

FloorPair& Pair() {
    static FloorPair pair;
    return pair;
}

// Where "#define TARGET" starts in the header.
std::string TargetOffset(const fs::path& header) {
    std::ifstream in(header, std::ios::binary);
    std::string head(16384, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return std::to_string(head.find("#define TARGET\t"));
}

double TimedRun(const std::vector<std::string>& words, bool* ok) {
    const auto start = std::chrono::steady_clock::now();
    *ok = RunQuietly(words) && *ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void RunAgainstFloor(benchmark::State& state) {
    FloorPair& p = Pair();
    for (auto _ : state) {
        const std::vector<std::string> ours = {Defshift(), p.ours.string(), "TARGET",
                                               p.raised ? "2" : "1", "1"};
        const std::vector<std::string> floor = {
            DEFSHIFT_FLOOR_BINARY, p.floor.string(), p.offset,
            p.raised ? "#define TARGET\t41" : "#define TARGET\t42"};
        bool ok = true;
        if (p.ours_seconds.size() % 2 == 0) {
            p.floor_seconds.push_back(TimedRun(floor, &ok));
            p.ours_seconds.push_back(TimedRun(ours, &ok));
        } else {
            p.ours_seconds.push_back(TimedRun(ours, &ok));
            p.floor_seconds.push_back(TimedRun(floor, &ok));
        }
        if (!ok) {
            state.SkipWithError("a run failed");
            return;
        }
        p.raised = !p.raised;
    }
}

// Keeps each benchmark's mean wall time per run, and passes every line on to
// the usual console report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved report stays plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                seconds_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& seconds() const { return seconds_; }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const fs::path folder =
        fs::temp_directory_path() / ("defshift_bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (Case& c : Cases()) {
        c.header = folder / (std::string(c.label) + ".h");
        WriteHeader(c.header, c.near_top, c.low);
        for (const bool sed : {true, false}) {
            const std::string name = std::string(sed ? "sed/" : "Defshift/") + c.label;
            benchmark::RegisterBenchmark(name.c_str(), RunEdit, sed, &c)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
        }
    }
    {
        FloorPair& p = Pair();
        p.ours = folder / "floor_pair_ours.h";
        p.floor = folder / "floor_pair_floor.h";
        WriteHeader(p.ours, true, "41");
        fs::copy_file(p.ours, p.floor);
        p.offset = TargetOffset(p.ours);
        benchmark::RegisterBenchmark("Defshift_vs_floor/in_place_top", RunAgainstFloor)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(4.0);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nsed -i time / Defshift time on a %zu MB header (higher is better):\n",
                kHeaderBytes >> 20);
    for (const Case& c : Cases()) {
        const auto sed = reporter.seconds().find(std::string("sed/") + c.label);
        const auto ours = reporter.seconds().find(std::string("Defshift/") + c.label);
        if (sed == reporter.seconds().end() || ours == reporter.seconds().end()) continue;
        std::printf("  %-40s %8.1fx\n", c.title, sed->second / ours->second);
    }
    const FloorPair& p = Pair();
    if (!p.floor_seconds.empty()) {
        const double ours = Median(p.ours_seconds);
        const double floor = Median(p.floor_seconds);
        const double ratio = ours / floor;
        std::printf(
            "\nDefshift in place near the top against pwrite + fdatasync "
            "(medians of %zu interleaved runs: %.2f ms / %.2f ms): ratio %.2f "
            "(target <= 1.1) %s\n",
            p.floor_seconds.size(), ours * 1e3, floor * 1e3, ratio,
            ratio <= 1.1 ? "ok" : "OVER TARGET");
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
