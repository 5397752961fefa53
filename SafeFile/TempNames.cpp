/*
 * Builds and recognizes the names of a save's temporary files, "<stem>.save-<pid>-<tag>", and
 * removes those left behind. TempFileName joins a tag from RandomTempTag to a stem that TempStem
 * cuts to fit the name limit. IsTempFileName takes such a name apart from its end and checks the
 * stem against the same TempStem cut. SweepLeftovers uses that parse together with the
 * savesRunning counter, which each RunningSave raises for its lifetime, to decide which matching
 * files it may remove.
 */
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
    // sizeof counts the terminating null, so subtracting 2 makes the top index the last letter of
    // the alphabet.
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

namespace {

constexpr char kTempMark[] = ".save-";
constexpr std::size_t kTempMarkLength = sizeof(kTempMark) - 1;

// The part of a temporary name that comes from target, when suffix bytes
// follow it: target itself, or as much of it as fits within the name limit,
// cut before a UTF-8 character's continuation bytes.
std::string TempStem(const std::string& target, std::size_t suffix) {
    // A suffix at or over the limit leaves no room, so the stem is empty. Example: a 250-byte
    // target with the 17-byte suffix ".save-1234-abcdef" keeps 238 bytes.
    const std::size_t room = suffix < kFileNameLimit ? kFileNameLimit - suffix : 0;
    if (target.size() <= room) {
        return target;
    }
    std::size_t cut = room;
    // target[cut] exists because target is longer than room. Backing off while it is a
    // continuation byte makes the cut land on a character's lead byte, so the kept prefix ends on
    // a whole character.
    while (cut > 0 && (static_cast<unsigned char>(target[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return target.substr(0, cut);
}

}  // namespace

std::string TempFileName(const std::string& target, long pid, const std::string& tag) {
    const std::string suffix = kTempMark + std::to_string(pid) + "-" + tag;
    return TempStem(target, suffix.size()) + suffix;
}

bool IsTempFileName(const std::string& name, const std::string& target, long& pid) {
    // From the end: "-" and the tag, the process id, the mark, the stem.
    if (name.size() <= kTagLength + 1) {
        return false;
    }
    // The tag has a fixed length, so the dash must sit exactly seven bytes from the end.
    const std::size_t dash = name.size() - kTagLength - 1;
    if (name[dash] != '-') {
        return false;
    }
    for (std::size_t i = dash + 1; i < name.size(); ++i) {
        if (std::strchr(kTagAlphabet, name[i]) == nullptr) {
            return false;
        }
    }
    std::size_t digits = dash;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') {
        --digits;
    }
    // This needs one to nine digits, which keeps the parsed value within a long, and the mark
    // directly before them.
    if (digits == dash || dash - digits > 9 || digits < kTempMarkLength ||
        name.compare(digits - kTempMarkLength, kTempMarkLength, kTempMark) != 0) {
        return false;
    }
    const std::size_t stem = digits - kTempMarkLength;
    // The stem is rebuilt with this name's suffix length. Example: "a.txt.save-42-Ab3xYz" for
    // target "a.txt" gives stem 5 and suffix 15, TempStem keeps "a.txt", and pid becomes 42.
    if (name.compare(0, stem, TempStem(target, name.size() - stem)) != 0 ||
        TempStem(target, name.size() - stem).size() != stem) {
        return false;
    }
    long value = 0;
    for (std::size_t i = digits; i < dash; ++i) {
        value = value * 10 + (name[i] - '0');
    }
    pid = value;
    return true;
}

void SweepLeftovers(FileOps& ops, const OpenFolder& folder, const std::string& target) {
    std::vector<std::string> names;
    // ListFolder, like Inspect below, signals failure with a true result; the sweep then does
    // nothing.
    if (ops.ListFolder(folder, names)) {
        return;
    }
    const long self = ops.ProcessId();
    // The caller's own RunningSave is counted here, so a count of 1 means no other save of this
    // process is running.
    const bool aloneHere = savesRunning.load() == 1;
    for (const std::string& name : names) {
        long pid = 0;
        // This process's own files may belong to a save that is still running, so they are skipped
        // unless this save is alone.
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
