// Start-up of the Quillet program, from exec to its first shown main window
// and back to a finished process, against a minimal Qt program that shows a
// main window with the same menus (shell_bare_window). Both run on the
// offscreen platform with a settings folder and drive C of their own. Quillet
// runs as quillet_exit_after_show (the program, ending itself after the first
// show), so its time includes the framework's start-up, the form, the exit
// step and tear-down.
// Prints the ratio at the end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"

extern char** environ;

namespace {
// The environment both programs run in: ours plus the fixed settings.
std::vector<std::string>& Environment() {
    static std::vector<std::string> env;
    return env;
}

void PrepareEnvironment(const std::filesystem::path& sandbox) {
    std::vector<std::string>& env = Environment();
    const std::vector<std::string> ours{
        "QT_QPA_PLATFORM=offscreen",
        "XDG_CONFIG_HOME=" + (sandbox / "config").string(),
        "QUILLET_DRIVE_C=" + (sandbox / "drive_c").string(),
    };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& o : ours)
            replaced = replaced || o.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), ours.begin(), ours.end());
}

// Runs program to its end; false when it could not be started or failed.
bool RunProgram(const char* program) {
    std::vector<char*> envp;
    for (std::string& e : Environment())
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    // Qt's warnings would drown the table: the programs' output goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_BareQtWindow(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunProgram(BARE_WINDOW_EXE)) state.SkipWithError("the bare window program failed");
    }
}

void BM_QuilletFirstWindow(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunProgram(QUILLET_EXE)) state.SkipWithError("Quillet failed");
    }
}

BENCHMARK(BM_BareQtWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QuilletFirstWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
    std::error_code error;
    const std::filesystem::path sandbox = std::filesystem::temp_directory_path() /
                                          ("shell_startup_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(sandbox / "drive_c" / "Palm" / "UserA" / "ostrel", error);
    if (error) {
        std::fprintf(stderr, "shell_startup_bench: %s: %s\n", sandbox.c_str(),
                     error.message().c_str());
        return 1;
    }
    PrepareEnvironment(sandbox);

    const int result = RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintWallRatio(
            "start-up to the first shown window (Quillet / bare Qt window, same widgets)",
            "BM_QuilletFirstWindow", "BM_BareQtWindow", 1.05);
    });
    std::filesystem::remove_all(sandbox, error);
    return result;
}
