#include "TestFiles.h"

#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace defshifttest {

namespace fs = std::filesystem;

// The shared reader opens the path by its wide name on Windows, so a header
// in a folder named beyond the ANSI code page is read back too.
std::string ReadFile(const fs::path& path) {
    return test_support::ReadWholeFile(path);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Fixture() {
    return ReadFile(fs::path(DEFSHIFT_FIXTURES) / "limits_crlf.h");
}

std::string Changed(std::string header, const std::string& from, const std::string& to) {
    const auto at = header.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "fixture lacks " << from;
    } else {
        header.replace(at, from.size(), to);
    }
    return header;
}

const std::vector<HeaderChange>& InPlaceAndRewritten() {
    static const std::vector<HeaderChange> changes = {
        {"same width, in place", "SPACED", "#define SPACED 7\r\n", "#define SPACED\t8\r\n"},
        {"wider, rewritten", "WIDE", "WIDE\t9", "WIDE\t10"},
    };
    return changes;
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace defshifttest
