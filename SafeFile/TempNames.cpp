#include "TempNames.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kTagLength = 6;
constexpr char kTagAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Saves running in this process right now.
std::atomic<int> savesRunning{0};

}  // namespace

std::string RandomTempTag() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kTagAlphabet) - 2);
    std::string tag(kTagLength, '0');
    for (char& c : tag) {
        c = kTagAlphabet[pick(generator)];
    }
    return tag;
}

RunningSave::RunningSave() {
    ++savesRunning;
}

RunningSave::~RunningSave() {
    --savesRunning;
}

std::string TempFileName(const std::string& target, long pid, const std::string& tag) {
    return target + ".save-" + std::to_string(pid) + "-" + tag;
}

bool IsTempFileName(const std::string& name, const std::string& target, long& pid) {
    const std::string prefix = target + ".save-";
    if (name.size() <= prefix.size() + kTagLength + 1 ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::size_t dash = name.size() - kTagLength - 1;
    if (name[dash] != '-' || dash == prefix.size()) {
        return false;
    }
    long value = 0;
    for (std::size_t i = prefix.size(); i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || dash - prefix.size() > 9) {
            return false;
        }
        value = value * 10 + (name[i] - '0');
    }
    for (std::size_t i = dash + 1; i < name.size(); ++i) {
        if (std::strchr(kTagAlphabet, name[i]) == nullptr) {
            return false;
        }
    }
    pid = value;
    return true;
}

void SweepLeftovers(FileOps& ops, const OpenFolder& folder, const std::string& target) {
    std::vector<std::string> names;
    if (ops.ListFolder(folder, names)) {
        return;
    }
    const long self = ops.ProcessId();
    const bool aloneHere = savesRunning.load() == 1;
    for (const std::string& name : names) {
        long pid = 0;
        if (!IsTempFileName(name, target, pid) || (pid == self && !aloneHere)) {
            continue;
        }
        FileFacts facts;
        if (ops.Inspect(folder, name, facts) || !facts.regular || facts.owner != ops.UserId()) {
            continue;
        }
        if (pid == self || ops.ProcessGone(pid)) {
            (void)ops.Remove(folder, name);
        }
    }
}
