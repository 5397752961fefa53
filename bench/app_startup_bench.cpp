// Start-up of a program on the framework, from the application object to its
// shown main window and back to nothing, against the same done by hand with
// Qt: a QMainWindow with the same menus and a central widget, shown and
// deleted. Prints the ratio at the end. Runs on the offscreen platform.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "AfxResources.h"
#include "AppTestKit.h"

namespace {
void BM_BareMainWindow(benchmark::State& state) {
    const MenuTemplate* menu = AfxFindMenu(128);
    for (auto _ : state) {
        auto* window = new QMainWindow;
        for (const MenuPopupTemplate& popup : menu->popups) {
            QMenu* qmenu = window->menuBar()->addMenu(QString::fromLatin1(popup.text));
            for (const MenuItemTemplate& item : popup.items) {
                if (item.flags & MF_SEPARATOR) {
                    qmenu->addSeparator();
                } else {
                    qmenu->addAction(QString::fromLatin1(item.text));
                }
            }
        }
        window->setCentralWidget(new QPlainTextEdit);
        window->setWindowTitle("Untitled - Tester");
        window->show();
        QCoreApplication::processEvents();
        delete window;
    }
}

void BM_FrameworkMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        AppRun run;
        if (!run.Started()) state.SkipWithError("start-up failed");
        QCoreApplication::processEvents();
        run.Finish();
    }
}

BENCHMARK(BM_BareMainWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameworkMainWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The usual table, keeping each benchmark's median for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;  // the exit step writes a profile: keep it away from the user's
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    UseAppTestResources();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.times.find("BM_BareMainWindow");
    const auto framework = reporter.times.find("BM_FrameworkMainWindow");
    if (bare != reporter.times.end() && framework != reporter.times.end() && bare->second > 0) {
        std::printf("start-up ratio (framework / bare Qt window): %.2f\n",
                    framework->second / bare->second);
    }
    benchmark::Shutdown();
    return 0;
}
