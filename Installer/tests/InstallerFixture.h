// Test fixture for the install front-end: a scratch folder per test, the
// paths of the built program and libraries, and a way to run the program
// with the stand-in library's log pointed into the scratch folder.
#ifndef INSTALLER_TESTS_INSTALLERFIXTURE_H
#define INSTALLER_TESTS_INSTALLERFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

class InstallerFixture : public ::testing::Test {
protected:
    // The built files, beside each other in the build tree.
    static const std::filesystem::path kInstaller;     // the program
    static const std::filesystem::path kInstaide;      // the stand-in library
    static const std::filesystem::path kWithoutEntry;  // a library named INSTAIDE without the entry
    static const std::filesystem::path kImpostor;  // another library named INSTAIDE, with the entry
    static const std::filesystem::path kReadelf;

    // The usage line the program writes when it has fewer than two arguments.
    static constexpr const char* kUsage = "usage: Installer arg1 arg2\n";
    static constexpr int kExitUsage = 64;
    // The status glibc's loader ends with when it cannot start a program.
    static constexpr int kExitLoaderFailed = 127;

    void SetUp() override;
    void TearDown() override;

    // Runs program with argv as its whole argument vector (argv[0] included).
    // INSTAIDE_LOG names LogPath(); INSTAIDE_RESULT and LD_LIBRARY_PATH are
    // removed unless env sets them.
    ChildResult RunProgram(const std::filesystem::path& program,
                           const std::vector<std::string>& argv, EnvChanges env = {}) const;

    // RunProgram on the built Installer with "Installer" and then args.
    ChildResult RunInstaller(const std::vector<std::string>& args, EnvChanges env = {}) const;

    // The stand-in's log of calls; std::nullopt when no call made it.
    std::optional<std::string> Log() const { return ReadWholeFile(LogPath()); }
    std::filesystem::path LogPath() const { return scratch_ / "calls.log"; }

    // A fresh folder inside the scratch folder, named name.
    std::filesystem::path MakeFolder(const std::string& name) const;

    const std::filesystem::path& Scratch() const { return scratch_; }

private:
    std::filesystem::path scratch_;
};

#endif  // INSTALLER_TESTS_INSTALLERFIXTURE_H
