#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace defshifttest {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::string bytes;
    if (FILE* in = std::fopen(path.string().c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    return bytes;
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
