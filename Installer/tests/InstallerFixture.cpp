#include "InstallerFixture.h"

#include <cstdlib>
#include <utility>

const std::filesystem::path InstallerFixture::kInstaller = INSTALLER_PATH;
const std::filesystem::path InstallerFixture::kInstaide = INSTAIDE_PATH;
const std::filesystem::path InstallerFixture::kWithoutEntry = INSTAIDE_WITHOUT_ENTRY_PATH;
const std::filesystem::path InstallerFixture::kImpostor = INSTAIDE_IMPOSTOR_PATH;
const std::filesystem::path InstallerFixture::kReadelf = READELF_PATH;

void InstallerFixture::SetUp() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "installer-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder; a failure here stops SetUp,
    // and the test body is then not run.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
}

void InstallerFixture::TearDown() {
    // Errors are ignored so that cleanup never throws.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

ChildResult InstallerFixture::RunProgram(const std::filesystem::path& program,
                                         const std::vector<std::string>& argv,
                                         EnvChanges env) const {
    // try_emplace adds only names the caller left out, so a test's own INSTAIDE_LOG,
    // INSTAIDE_RESULT or LD_LIBRARY_PATH wins; removing LD_LIBRARY_PATH keeps the outer
    // environment from choosing which INSTAIDE is loaded.
    env.try_emplace("INSTAIDE_LOG", LogPath().string());
    env.try_emplace("INSTAIDE_RESULT", std::nullopt);
    env.try_emplace("LD_LIBRARY_PATH", std::nullopt);
    return RunChild(program, argv, env, scratch_);
}

ChildResult InstallerFixture::RunInstaller(const std::vector<std::string>& args,
                                           EnvChanges env) const {
    std::vector<std::string> argv{"Installer"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(kInstaller, argv, std::move(env));
}

std::filesystem::path InstallerFixture::MakeFolder(const std::string& name) const {
    const std::filesystem::path folder = scratch_ / name;
    // create_directory throws on failure but returns quietly when the folder already exists.
    std::filesystem::create_directory(folder);
    return folder;
}
