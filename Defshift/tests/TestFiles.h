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

// The names in `folder`, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder);

}  // namespace defshifttest
