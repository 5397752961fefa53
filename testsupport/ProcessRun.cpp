/*
 * Runs a program as a child process and returns its exit status along with what it wrote to
 * standard output and standard error. RunProcess takes a fresh pair of file names from a shared
 * atomic counter, points the child's output at those files, waits for the child to end and reads
 * both files back with ReadWholeFile. On Windows it builds one quoted UTF-16 command line and sets
 * the requested variables in its own environment only around CreateProcessW, so the child inherits
 * them. On POSIX the forked child opens the files, changes folder, sets variables and the size
 * limit, then calls execv.
 */
#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Output file names unique within this test program's run.
std::string NextRunNumber() {
    // Every call in the process shares this counter. The atomic increment keeps two concurrent
    // runs from getting the same number, and so the same output files.
    static std::atomic<unsigned> runs{0};
    return std::to_string(runs++);
}

#ifdef _WIN32
// The UTF-16 form of a UTF-8 argument, path or variable: every string a
// test hands over is UTF-8 (a std::filesystem::path built from a plain string
// would read it in the ANSI code page instead).
std::wstring Wide(const std::string& utf8) {
    // Going through std::u8string makes the path read the bytes as UTF-8, and wstring() then
    // yields UTF-16.
    return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// One argument quoted for CommandLineToArgvW's rules, which the C runtime's
// start-up code follows: backslashes double only before a quote.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of backslashes before a quote doubles and gains one more to escape the quote;
        // before any other character it stays as it is. For example, a\"b becomes a\\\"b inside
        // the quotes, while a\b stays a\b.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// A handle that child processes inherit, writing into a new file at path.
HANDLE InheritableFile(const fs::path& path) {
    // bInheritHandle TRUE lets the child, which is started with inheritance on, write through this
    // handle. CREATE_ALWAYS empties any file already at the path.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Sets the variables for the length of one run, and puts back what was there.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& variables) {
        for (const auto& [name, value] : variables) {
            const std::wstring wide = Wide(name);
            std::optional<std::wstring> old;
            // Called without a buffer, this returns the size needed; a result of 0 leaves old
            // empty, so the destructor deletes the variable.
            const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
            if (size > 0) {
                std::wstring buffer(size, L'\0');
                const DWORD got = GetEnvironmentVariableW(wide.c_str(), buffer.data(), size);
                // The second call returns the length without the terminating NUL, so resize drops
                // the terminator.
                buffer.resize(got);
                old = buffer;
            }
            saved_.emplace_back(wide, old);
            SetEnvironmentVariableW(wide.c_str(), Wide(value).c_str());
        }
    }
    ~ScopedEnvironment() {
        // Restoring in reverse order means a name listed twice ends up with the value it had
        // before the first setting. A null value deletes the variable.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            SetEnvironmentVariableW(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};
#endif

}  // namespace

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char block[4096];
    // read fails on the last partial block, but gcount still holds what it got, so the tail is
    // appended and the next, empty read ends the loop.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

ProcessOutcome RunProcess(const ProcessRequest& request) {
    ProcessOutcome run;
    // args[0] is the program, so an empty list leaves nothing to start; started stays false.
    if (request.args.empty()) {
        ADD_FAILURE() << "no program to run";
        return run;
    }
    const std::string number = NextRunNumber();
    const fs::path outPath = request.outputFolder / ("stdout-" + number);
    const fs::path errPath = request.outputFolder / ("stderr-" + number);

#ifdef _WIN32
    if (request.fileSizeLimit) {
        ADD_FAILURE() << "Windows has no file size limit for a process";
        return run;
    }
    // Only the program path is made absolute, with native separators; the other arguments are
    // quoted as given.
    std::wstring line = Quoted(fs::absolute(Wide(request.args[0])).make_preferred().wstring());
    for (std::size_t i = 1; i < request.args.size(); ++i) {
        line += L' ';
        line += Quoted(Wide(request.args[i]));
    }
    HANDLE out = InheritableFile(outPath);
    HANDLE err = InheritableFile(errPath);
    // If one handle fails, the other is closed so that neither leaks.
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
        ADD_FAILURE() << "cannot create the output files in " << request.outputFolder;
        return run;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring folder = request.workingFolder.wstring();
    BOOL started = FALSE;
    DWORD startError = 0;
    {
        // The variables exist in this process only for the CreateProcessW call: with a null
        // environment block the child copies the current one, and the scope restores the old
        // values right after. GetLastError is read inside the scope because the restoring calls
        // may overwrite it.
        const ScopedEnvironment environment(request.environment);
        started =
            CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &process);
        startError = GetLastError();
    }
    // The child holds its own inherited copies, so the parent closes its handles whether or not
    // the start succeeded.
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        ADD_FAILURE() << "cannot start " << request.args[0] << ": error " << startError;
        return run;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Codes above INT32_MAX come out negative; for example, 0xFFFFFFFF gives -1.
    run.status = static_cast<std::int32_t>(code);
#else
    // execv needs mutable char pointers into strings that live until it runs, plus a null end;
    // words is a copy, so request stays const.
    std::vector<std::string> words = request.args;
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // Paths are converted to strings before fork, so the child does no conversion.
    const std::string outName = outPath.string();
    const std::string errName = errPath.string();
    const std::string folder = request.workingFolder.string();

    const pid_t pid = fork();
    if (pid == 0) {
        // Only what is safe between fork and exec from here on.
        const int outFd = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 126 marks a failed child setup and 127 a failed execv. Both come back as ordinary exit
        // statuses with started true, not as test failures.
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : request.environment) {
            if (setenv(name.c_str(), value.c_str(), 1) != 0) _exit(126);
        }
        if (request.fileSizeLimit) {
            // Soft and hard limits are both set, so the child cannot raise the limit again.
            const rlimit limit{*request.fileSizeLimit, *request.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        // execv does no PATH search, so args[0] must be a path.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    // A failed fork or wait is a test failure and leaves started false.
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) {
        ADD_FAILURE() << "cannot run " << request.args[0];
        return run;
    }
    // A child ended by signal 9 gives 1009, outside the 0..255 range of normal exits.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1000 + WTERMSIG(wstatus);
#endif
    run.started = true;
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

}  // namespace test_support
