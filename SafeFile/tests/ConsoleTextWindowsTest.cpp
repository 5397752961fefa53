// The console tools' text in a real Windows console (not a pipe): each test
// gives this process a console of its own, starts memotool.exe, Defshift.exe
// or Installer.exe attached to it, and reads the console's characters back
// (ReadConsoleOutputCharacterW). A path in a folder named "Łódź Tëst 张"
// must show whole, which UTF-8 bytes written to the console would not (the
// console shows them in its code page). The same commands with standard
// output and error redirected to a file must give the UTF-8 bytes, as on
// Linux.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessRun.h"

namespace {

namespace fs = std::filesystem;

const std::wstring kFolderWide = L"\u0141\u00f3d\u017a T\u00ebst \u5f20";  // Łódź Tëst 张
const std::string kFolder =
    "\xc5\x81\xc3\xb3"
    "d\xc5\xba T\xc3\xabst \xe5\xbc\xa0";

// A UTF-8 string (the programs' paths, as CMake gives them) as UTF-16; a
// plain conversion of a narrow string would go through the ANSI code page,
// which cannot hold a build folder named "build-mingw-Łódź-Δ-张".
std::wstring Wide(const std::string& text) {
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

// One argument quoted for the C runtime's rules: backslashes before a quote
// are doubled, quotes escaped.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

class ConsoleTextWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A console of this process's own: the one ctest's pipes came with
        // (if any) is left first. The C runtime's standard streams keep the
        // handles they started with, so the test's own output still goes
        // to ctest.
        FreeConsole();
        allocated_ = AllocConsole() != 0;
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        console_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        // Wide enough that no line of ours wraps.
        SetConsoleScreenBufferSize(console_, COORD{400, 60});
    }
    static void TearDownTestSuite() {
        if (console_ != INVALID_HANDLE_VALUE) CloseHandle(console_);
        FreeConsole();
    }

    void SetUp() override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!allocated_ || console_ == INVALID_HANDLE_VALUE ||
            !GetConsoleScreenBufferInfo(console_, &info)) {
            // Wine makes a console only with a display to show it on; CI
            // runs these tests again on a virtual one, where they must run.
            const char* required = std::getenv("CONSOLE_TEXT_TESTS_REQUIRED");
            if (required != nullptr && *required != '\0') {
                FAIL() << "no console could be made for this process (error " << GetLastError()
                       << ")";
            }
            GTEST_SKIP() << "no console could be made for this process (error " << GetLastError()
                         << "; under Wine a console needs a display: see tools/ci-windows.sh)";
        }
        root_ = fs::path(::testing::TempDir()) /
                ("console-text-" + std::to_string(GetCurrentProcessId()));
        folder_ = root_ / kFolderWide;
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Runs args with standard output and error on the console, from a blank
    // screen, and returns what the console shows, row after row; status gets
    // the exit code.
    std::wstring OnTheConsole(const std::vector<std::wstring>& args, DWORD& status) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        EXPECT_TRUE(GetConsoleScreenBufferInfo(console_, &info));
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputCharacterW(console_, L' ', cells, COORD{0, 0}, &done);
        SetConsoleCursorPosition(console_, COORD{0, 0});

        std::wstring line;
        for (const std::wstring& arg : args)
            line += (line.empty() ? L"" : L" ") + Quoted(arg);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = console_;
        startup.hStdError = console_;
        PROCESS_INFORMATION process{};
        status = 9999;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            folder_.wstring().c_str(), &startup, &process)) {
            ADD_FAILURE() << "cannot start the program (error " << GetLastError() << ")";
            return {};
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);

        // Row by row: Wine's console refuses one read of a large screen.
        std::wstring screen;
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        for (SHORT y = 0; y < info.dwSize.Y; ++y) {
            DWORD read = 0;
            EXPECT_TRUE(ReadConsoleOutputCharacterW(
                console_, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read))
                << "row " << y << ", error " << GetLastError();
            screen.append(row, 0, read);
        }
        return screen;
    }

    // UTF-8 for the programs' own arguments through the shared runner.
    static std::string Utf8(const fs::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

    static inline bool allocated_ = false;
    static inline HANDLE console_ = INVALID_HANDLE_VALUE;
    fs::path root_;
    fs::path folder_;
};

struct Case {
    const char* label;
    std::vector<std::wstring> args;  // after the program
    std::wstring program;
    std::wstring shows;  // text that must appear whole on the console
};

TEST_F(ConsoleTextWindows, PathsWithAnyLettersShowWhole) {
    // A database in the folder, for a report on standard output.
    const fs::path listing = folder_ / "set.txt";
    std::ofstream(listing, std::ios::binary) << "1\t\t\tabc\n2\t\t\tdef\n";
    const fs::path database = folder_ / "gen.dat";
    const auto made = test_support::RunProcess(
        {{MEMOTOOL_BINARY, "create", Utf8(listing), Utf8(database)}, {}, root_, {}, {}});
    ASSERT_EQ(made.status, 0) << made.err;

    const std::wstring memotool = Wide(MEMOTOOL_BINARY);
    const std::wstring defshift = Wide(DEFSHIFT_BINARY);
    const std::wstring in = folder_.wstring() + L"\\";
    const Case cases[] = {
        {"memotool check: the report on standard output",
         {L"check", in + L"gen.dat"},
         memotool,
         in + L"gen.dat: 2 memos, sound"},
        {"memotool dump of a missing file: standard error",
         {L"dump", in + L"none.dat"},
         memotool,
         L"memotool: " + in + L"none.dat"},
        {"Defshift on a missing header: standard error",
         {in + L"none.h", L"A", L"1", L"1"},
         defshift,
         L"Defshift: " + in + L"none.h"},
#ifdef INSTALLER_BINARY
        {"the stand-in INSTAIDE's message",
         {L"a", L"b"},
         Wide(INSTALLER_BINARY),
         L"INSTAIDE: " + in + L"no folder\\calls.log: "},
#endif
    };
    SetEnvironmentVariableW(L"INSTAIDE_LOG", (in + L"no folder\\calls.log").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::wstring> args{c.program};
        args.insert(args.end(), c.args.begin(), c.args.end());
        DWORD status = 0;
        const std::wstring screen = OnTheConsole(args, status);
        const std::size_t end = screen.find_last_not_of(L' ');
        const fs::path shown(screen.substr(0, end == std::wstring::npos ? 0 : end + 1));
        EXPECT_NE(screen.find(c.shows), std::wstring::npos)
            << "the console shows: " << Utf8(shown)
            << "\nexpected within it: " << Utf8(fs::path(c.shows));
    }
    SetEnvironmentVariableW(L"INSTAIDE_LOG", nullptr);
}

// The same commands redirected: the bytes are UTF-8, as on Linux, and the
// console's wide call plays no part.
TEST_F(ConsoleTextWindows, RedirectedOutputIsUtf8Bytes) {
    const std::string in = Utf8(folder_) + "\\";
    const auto dump =
        test_support::RunProcess({{MEMOTOOL_BINARY, "dump", in + "none.dat"}, {}, root_, {}, {}});
    EXPECT_NE(dump.status, 0);
    EXPECT_EQ(dump.err.rfind("memotool: " + in + "none.dat", 0), 0u) << dump.err;
    EXPECT_NE(dump.err.find(kFolder), std::string::npos);
    const auto defshift = test_support::RunProcess(
        {{DEFSHIFT_BINARY, in + "none.h", "A", "1", "1"}, {}, root_, {}, {}});
    EXPECT_EQ(defshift.err.rfind("Defshift: " + in + "none.h", 0), 0u) << defshift.err;
}

}  // namespace
