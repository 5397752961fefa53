// Fuzzes Defshift's whole change of a header on disk: arbitrary header bytes,
// name, operation and amount. The header afterwards must be either unchanged
// or changed in exactly one line, the first definition of the name, to
// "#define NAME<tab>VALUE" followed by that line's own rest. The expected
// outcome is worked out here independently, line by line.
//
// Input: "<name>\n<operation>\n<amount>\n<header bytes>"; missing parts are
// empty.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "DefshiftArguments.h"
#include "ChangeConstant.h"
#include "DefinitionEdit.h"
#include "DefinitionFinder.h"

namespace {

using namespace defshift;

#define FUZZ_CHECK(cond)                                                                          \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "fuzz_defshift: check failed: %s (line %d)\n", #cond, __LINE__); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

// Hands out bytes in pieces of a fuzzed size, to reach every read boundary.
class MemorySource final : public ByteSource {
public:
    MemorySource(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    FileStatus Read(char* buffer, std::size_t capacity, std::size_t& got) override {
        std::size_t n = bytes_.size() - pos_;
        if (n > capacity) n = capacity;
        if (n > piece_) n = piece_;
        if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        got = n;
        return FileStatus::Ok();
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t pos_ = 0;
};

std::string_view TakeField(std::string_view* rest) {
    const auto lf = rest->find('\n');
    const std::string_view field = rest->substr(0, lf);
    rest->remove_prefix(lf == std::string_view::npos ? rest->size() : lf + 1);
    return field;
}

std::string ReadWhole(const std::string& path) {
    std::string bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    return bytes;
}

bool WriteWhole(const std::string& path, std::string_view bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

// Made once and removed at exit. Held through a pointer that is never freed,
// so that the exit handler still finds it after static destruction.
const std::string& WorkFolder() {
    static const std::string* const folder = [] {
        // Memory-backed when the system has it: every run syncs the header.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "fuzz_defshift-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        auto* made = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(WorkFolder(), ec);
        });
        return made;
    }();
    return *folder;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The header split into lines, each with its line feed.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const auto lf = bytes.find('\n');
        const std::size_t n = lf == std::string_view::npos ? bytes.size() : lf + 1;
        lines.push_back(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    return lines;
}

struct Expected {
    bool found = false;
    std::size_t index = 0;       // the definition's line
    std::size_t line_start = 0;  // its first byte
    bool refused = false;        // a value that cannot be changed as asked
    bool exact = false;          // `new_line` is known exactly
    std::string new_line;        // exact, or just "#define NAME<tab>VALUE"
};

Expected Predict(std::string_view header, const std::string& name, std::int32_t operation,
                 std::int32_t amount) {
    Expected e;
    const std::string head = "#define " + name;
    std::size_t offset = 0;
    const auto lines = Lines(header);
    for (std::size_t i = 0; i < lines.size(); offset += lines[i].size(), ++i) {
        std::string_view line = lines[i];
        std::string_view content = line;
        if (!content.empty() && content.back() == '\n') {
            content.remove_suffix(1);
            if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        }
        if (content.substr(0, head.size()) != head) continue;
        if (content.size() > head.size() && !Blank(content[head.size()])) continue;
        e.found = true;
        e.index = i;
        e.line_start = offset;

        std::string_view trimmed = content;
        while (!trimmed.empty() && Blank(trimmed.back()))
            trimmed.remove_suffix(1);
        if (!trimmed.empty() && trimmed.back() == '\\') {
            e.refused = true;
            return e;
        }
        std::size_t p = head.size();
        while (p < content.size() && Blank(content[p]))
            ++p;
        bool negative = false;
        if (p < content.size() && (content[p] == '+' || content[p] == '-')) {
            negative = content[p] == '-';
            ++p;
        }
        const std::size_t digits = p;
        long long magnitude = 0;
        while (p < content.size() && content[p] >= '0' && content[p] <= '9') {
            if (magnitude < (1LL << 40)) magnitude = magnitude * 10 + (content[p] - '0');
            ++p;
        }
        const bool decimal =
            p > digits && (p == content.size() || Blank(content[p]) ||
                           content.substr(p, 2) == "/*" || content.substr(p, 2) == "//");
        const long long old_value = negative ? -magnitude : magnitude;
        const bool fits = old_value >= INT32_MIN && old_value <= INT32_MAX;
        if (operation == kOperationSet) {
            e.new_line = head + "\t" + std::to_string(amount);
            e.exact = decimal;
            if (decimal) e.new_line += std::string(line.substr(p));
            return e;
        }
        if (!decimal || !fits) {
            e.refused = true;
            return e;
        }
        const auto old32 = static_cast<std::uint32_t>(old_value);
        const auto amount32 = static_cast<std::uint32_t>(amount);
        std::uint32_t value = old32;
        if (operation == kOperationAdd) value = old32 + amount32;
        if (operation == kOperationSubtract) value = old32 - amount32;
        e.new_line = head + "\t" + std::to_string(static_cast<std::int32_t>(value)) +
                     std::string(line.substr(p));
        e.exact = true;
        return e;
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string name(TakeField(&input));
    const std::string operation_text(TakeField(&input));
    const std::string amount_text(TakeField(&input));
    const std::string_view header = input;
    if (!CheckName(name).empty()) return 0;

    Request request;
    request.path = WorkFolder() + "/h.h";
    request.name = name;
    request.operation = ParseIntegerArgument(operation_text.c_str());
    request.amount = ParseIntegerArgument(amount_text.c_str());
    FUZZ_CHECK(WriteWhole(request.path, header));
    chmod(request.path.c_str(), 0644);

    const Expected want = Predict(header, name, request.operation, request.amount);

    // The search in memory, read in small pieces, finds the same line.
    MemorySource source(header, 1 + size % 11);
    const FoundConstant found = FindConstant(source, name);
    FUZZ_CHECK((found.result == FindResult::kFound) == want.found);
    if (want.found) FUZZ_CHECK(found.definition.lineStart == want.line_start);

    const Outcome outcome = ChangeConstant(request);
    const std::string after = ReadWhole(request.path);

    // Nothing but the header is left in the folder.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
        (void)entry;
        ++entries;
    }
    FUZZ_CHECK(entries == 1);

    if (!want.found) {
        FUZZ_CHECK(outcome.status == kExitNotFound);
        FUZZ_CHECK(after == header);
        return 0;
    }
    if (want.refused) {
        FUZZ_CHECK(outcome.status == kExitBadValue);
        FUZZ_CHECK(after == header);
        return 0;
    }
    FUZZ_CHECK(outcome.status == kExitChanged);

    // Every line but the definition's is as it was.
    const auto before_lines = Lines(header);
    const auto after_lines = Lines(after);
    FUZZ_CHECK(before_lines.size() == after_lines.size());
    for (std::size_t i = 0; i < before_lines.size(); ++i) {
        if (i != want.index) FUZZ_CHECK(before_lines[i] == after_lines[i]);
    }
    const std::string_view old_line = before_lines[want.index];
    const std::string_view new_line = after_lines[want.index];
    if (want.exact) {
        FUZZ_CHECK(new_line == want.new_line);
    } else {
        // Set over a value in another form: the new definition, then a rest that
        // the old line ended with.
        FUZZ_CHECK(new_line.substr(0, want.new_line.size()) == want.new_line);
        const std::string_view rest = new_line.substr(want.new_line.size());
        FUZZ_CHECK(rest.size() <= old_line.size());
        FUZZ_CHECK(old_line.substr(old_line.size() - rest.size()) == rest);
        FUZZ_CHECK(rest.empty() || Blank(rest[0]) || rest[0] == '\n' || rest.substr(0, 2) == "/*" ||
                   rest.substr(0, 2) == "//");
    }
    return 0;
}
