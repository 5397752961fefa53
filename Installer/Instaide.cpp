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
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kLogVariable = "INSTAIDE_LOG";
constexpr const char* kResultVariable = "INSTAIDE_RESULT";

// What the stand-in returns when it could not do what it was asked.
constexpr int kStandInFailed = -1;

constexpr std::int64_t kLowestResult = INT32_MIN;
constexpr std::int64_t kHighestResult = UINT32_MAX;

void Report(const char* what, const char* reason) {
  std::fprintf(stderr, "INSTAIDE: %s: %s\n", what, reason);
}

// Returns the value of the environment variable name, or null when it is unset
// or empty (an empty value is taken as unset, so `INSTAIDE_LOG= cmd` turns the
// log off). The string belongs to the environment.
const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? value : nullptr;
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

// Appends "first<TAB>second<LF>" to the file at path, creating it when
// missing. Returns false after reporting on stderr when the line could not be
// written in full.
bool AppendCallLine(const char* path, const char* first, const char* second) {
  std::string line;
  try {
    line.append(first).append(1, '\t').append(second).append(1, '\n');
  } catch (const std::bad_alloc&) {
    Report(path, "out of memory");
    return false;
  }
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) {
    Report(path, std::strerror(errno));
    return false;
  }
  // Unbuffered, so the line leaves in one write to a file opened for
  // appending, and the lines of calls made at the same time do not mix.
  std::setvbuf(file, nullptr, _IONBF, 0);
  bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  int error = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    Report(path, error != 0 ? std::strerror(error) : "cannot write");
  }
  return ok;
}

}  // namespace

extern "C" int InstaideEntry103(const char* first, const char* second) {
  if (first == nullptr || second == nullptr) {
    Report("InstaideEntry103", "called with a null argument");
    return kStandInFailed;
  }
  bool ok = true;
  if (const char* log = Setting(kLogVariable)) {
    ok = AppendCallLine(log, first, second);
  }
  int result = 0;
  if (const char* text = Setting(kResultVariable)) {
    if (!ParseResult(text, result)) {
      std::fprintf(stderr, "INSTAIDE: %s: not a 32-bit integer: \"%s\"\n",
                   kResultVariable, text);
      ok = false;
    }
  }
  return ok ? result : kStandInFailed;
}
