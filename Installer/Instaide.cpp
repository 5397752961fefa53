// The stand-in INSTAIDE library: records each call and returns a result chosen
// by the environment, so that tests and scripts can drive the install
// front-end without the handheld's desktop software. See Instaide.h.
#include "Instaide.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "InstaideLog.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr const char* kLogVariable = "INSTAIDE_LOG";
constexpr const char* kResultVariable = "INSTAIDE_RESULT";

// What the stand-in returns when it could not do what it was asked.
constexpr int kStandInFailed = -1;

constexpr std::int64_t kLowestResult = INT32_MIN;
constexpr std::int64_t kHighestResult = UINT32_MAX;

// Writes the UTF-8 text to standard error: through the console's wide call
// when it is a Windows console (which would show the bytes in its own code
// page), as the bytes it is otherwise.
void WriteError(const std::string& text) {
#ifdef _WIN32
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console != nullptr && console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        const int units =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            units);
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void Report(const std::string& what, const std::string& reason) {
    WriteError("INSTAIDE: " + what + ": " + reason + "\n");
}

// Returns the value of the environment variable name as UTF-8 (on Windows
// read as UTF-16, so a log path with any letters arrives whole), or nothing
// when it is unset or empty (an empty value is taken as unset, so
// `INSTAIDE_LOG= cmd` turns the log off).
std::optional<std::string> Setting(const char* name) {
#ifdef _WIN32
    const std::wstring wideName(name, name + std::strlen(name));
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed <= 1) return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    if (got == 0 || got >= needed) return std::nullopt;
    value.resize(got);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(got), nullptr,
                                          0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(got), text.data(), bytes,
                        nullptr, nullptr);
    return text;
#else
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
#endif
}

// Reads text as a 32-bit result: decimal with an optional sign, or 0x and
// hexadecimal digits, from -2147483648 to 4294967295; values past 2147483647
// wrap to the negative number with the same 32 bits. Returns false, leaving
// result alone, for anything else, including blanks around the number.
bool ParseResult(std::string_view text, int& result) {
    const char* begin = text.data();
    const char* const end = begin + text.size();
    std::int64_t value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t bits = 0;
        const auto [stop, error] = std::from_chars(begin + 2, end, bits, 16);
        if (error != std::errc{} || stop != end ||
            bits > static_cast<std::uint64_t>(kHighestResult)) {
            return false;
        }
        value = static_cast<std::int64_t>(bits);
    } else {
        // from_chars takes a minus sign but not a plus sign; "+-1" stays invalid.
        if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
            ++begin;
        }
        const auto [stop, error] = std::from_chars(begin, end, value, 10);
        if (error != std::errc{} || stop != end || value < kLowestResult ||
            value > kHighestResult) {
            return false;
        }
    }
    result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

// The line one call records: "first<TAB>second<LF>". Empty after reporting
// when memory ran out.
std::string CallLine(const std::string& path, const char* first, const char* second) {
    std::string line;
    try {
        line.append(first).append(1, '\t').append(second).append(1, '\n');
    } catch (const std::bad_alloc&) {
        Report(path, "out of memory");
        line.clear();
    }
    return line;
}

// Appends the call's line to the log at path (InstaideLog.h). Returns false
// after reporting on stderr when the line could not be written in full.
bool AppendCallLine(const std::string& path, const char* first, const char* second) {
    const std::string line = CallLine(path, first, second);
    if (line.empty()) return false;
    const std::string why = instaide::AppendToLog(path, line);
    if (!why.empty()) Report(path, why);
    return why.empty();
}

}  // namespace

extern "C" int InstaideEntry103(const char* first, const char* second) {
    if (first == nullptr || second == nullptr) {
        Report("InstaideEntry103", "called with a null argument");
        return kStandInFailed;
    }
    bool ok = true;
    if (const std::optional<std::string> log = Setting(kLogVariable)) {
        ok = AppendCallLine(*log, first, second);
    }
    int result = 0;
    if (const std::optional<std::string> text = Setting(kResultVariable)) {
        if (!ParseResult(*text, result)) {
            Report(kResultVariable, "not a 32-bit integer: \"" + *text + "\"");
            ok = false;
        }
    }
    return ok ? result : kStandInFailed;
}
