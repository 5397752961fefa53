// File helpers shared by Defshift's tests: whole files as bytes, the fixture
// header, and folder listings.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace defshifttest {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Replaces the file's bytes by `bytes`, creating it when missing.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The bytes of fixtures/limits_crlf.h.
std::string Fixture();

// `header` with its first `from` replaced by `to`; a test failure when it
// holds no `from`.
std::string Changed(std::string header, const std::string& from, const std::string& to);

// The two ways a change reaches the fixture header: a value of the same
// width is written in place, a wider one rewrites the header through a
// temporary file. `name` is the constant, changed by adding 1; `from` and
// `to` are the header's bytes around it before and after.
struct HeaderChange {
    const char* label;
    const char* name;
    std::string from, to;
};
const std::vector<HeaderChange>& InPlaceAndRewritten();

// The names in `folder`, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder);

}  // namespace defshifttest
