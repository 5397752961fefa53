/*
 * Starts a program with posix_spawn from a built argument vector and environment, with stdin on
 * /dev/null and stdout and stderr sent to two files in the scratch folder, then waits for it and
 * reads both files back into a ChildResult. Each run truncates child.stdout and child.stderr, so
 * two runs that share one scratch folder must not overlap.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

// The calling process's environment, a null-terminated array that ChildEnvironment walks.
extern char** environ;

namespace {

// The test's environment with the changes applied, as "NAME=value" strings.
std::vector<std::string> ChildEnvironment(const EnvChanges& env) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // An entry without '=' has find return npos, so the whole entry is taken as its name.
        const std::string name = text.substr(0, text.find('='));
        // Every name that EnvChanges mentions is dropped here, whether it is set or removed, so a
        // name that is set never appears twice.
        if (env.find(name) == env.end()) {
            result.push_back(text);
        }
    }
    // Set names follow the inherited entries in the map's sorted order; a name mapped to nullopt
    // adds nothing, which is how it is removed.
    for (const auto& [name, value] : env) {
        if (value) {
            result.push_back(name + "=" + *value);
        }
    }
    return result;
}

// Pointers into strings for posix_spawn, ending with a null pointer. They
// live as long as strings is left unchanged.
std::vector<char*> PointerVector(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        // data() gives a writable pointer into the string's own buffer, and changing or destroying
        // the string invalidates it, so the vectors that hold the strings must outlive the spawn.
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildResult RunChild(const std::filesystem::path& program, const std::vector<std::string>& argv,
                     const EnvChanges& env, const std::filesystem::path& scratch) {
    ChildResult result;
    const std::filesystem::path outPath = scratch / "child.stdout";
    const std::filesystem::path errPath = scratch / "child.stderr";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before the program starts: stdin becomes /dev/null so the
    // program never waits on input, and both output files are created 0600 and truncated, so each
    // run starts them empty.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // A copy, because PointerVector needs writable strings for the char* arrays posix_spawn takes.
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = ChildEnvironment(env);
    std::vector<char*> argPointers = PointerVector(args);
    std::vector<char*> envPointers = PointerVector(environment);

    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno; the program path is used as
    // given, with no PATH search.
    const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argPointers.data(),
                                       envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        result.err = std::strerror(spawnError);
        return result;
    }
    result.started = true;

    int waitStatus = 0;
    // Retried only while a signal interrupts the wait.
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal leaves exited false and status -1, but what it wrote is still
    // collected.
    if (WIFEXITED(waitStatus)) {
        result.exited = true;
        result.status = WEXITSTATUS(waitStatus);
    }
    // A file that cannot be read counts as empty output.
    result.out = ReadWholeFile(outPath).value_or("");
    result.err = ReadWholeFile(errPath).value_or("");
    return result;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes;
    char block[4096];
    // The last, short read sets failbit, yet gcount still holds its bytes, so they are appended
    // before the loop ends; a 5000-byte file is read as 4096 and then 904 bytes.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}
