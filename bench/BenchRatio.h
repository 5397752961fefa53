// BenchRatio: a console reporter that also keeps each benchmark's real time
// per iteration (the median when it repeats), so a program can print the ratio of a measured operation to
// its baseline from one and the same run.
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
            const bool median =
                run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    // Prints "<what>: ratio R" for measured / baseline, with the target when
    // one is given (> 0). Prints nothing when either did not run.
    void PrintRatio(const char* what, const char* measured, const char* baseline,
                    double target = 0) const {
        const auto m = times.find(measured);
        const auto b = times.find(baseline);
        if (m == times.end() || b == times.end() || b->second <= 0) return;
        const double ratio = m->second / b->second;
        if (target > 0) {
            std::printf("%s: ratio %.2f (target <= %.1f) %s\n", what, ratio, target,
                        ratio <= target ? "ok" : "OVER TARGET");
        } else {
            std::printf("%s: ratio %.2f\n", what, ratio);
        }
    }

    std::map<std::string, double> times;  // function name -> real time per iteration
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
