// BenchRatio: a console reporter that also keeps each benchmark's real and
// CPU time per iteration (the medians when it repeats), so a program can
// print the ratio of a measured operation to its baseline from one and the
// same run. The target applies to the real time; the CPU ratio is printed
// beside it, since on a busy machine waiting inflates both sides alike but
// only the CPU time shows the work done.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the median (reported after the single runs)
            // is the figure kept; without, the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }

    // Prints "<what>: ratio R (CPU C)" for measured / baseline, with the
    // target when one is given (> 0). Prints nothing when either did not run.
    void PrintRatio(const char* what, const char* measured, const char* baseline,
                    double target = 0) const {
        Print(what, measured, baseline, target, true);
    }
    // The same without the CPU ratio, for benchmarks that time other
    // programs (this process only waits for them).
    void PrintWallRatio(const char* what, const char* measured, const char* baseline,
                        double target = 0) const {
        Print(what, measured, baseline, target, false);
    }

    std::map<std::string, double> times;     // function name -> real time per iteration
    std::map<std::string, double> cpuTimes;  // function name -> CPU time per iteration

private:
    void Print(const char* what, const char* measured, const char* baseline, double target,
               bool withCpu) const {
        const auto m = times.find(measured);
        const auto b = times.find(baseline);
        if (m == times.end() || b == times.end() || b->second <= 0) return;
        std::printf("%s: ratio %.2f", what, m->second / b->second);
        const double cpuBaseline = cpuTimes.at(baseline);
        if (withCpu && cpuBaseline > 0)
            std::printf(" (CPU %.2f)", cpuTimes.at(measured) / cpuBaseline);
        if (target > 0) {
            std::printf(" (target <= %.2f) %s", target,
                        m->second / b->second <= target ? "ok" : "OVER TARGET");
        }
        std::printf("\n");
    }
};

// Runs the benchmarks with a RatioReporter and hands it to report.
template <typename Report>
int RunWithRatios(int argc, char** argv, Report report) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}
