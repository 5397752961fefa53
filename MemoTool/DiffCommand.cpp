#include "Commands.h"

#include "Console.h"
#include "Database.h"
#include "MemoToolExitStatus.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace memotool {

namespace {

// A memo as diff compares it: its identifier and its text.
struct MemoKey {
    int16_t id;
    std::string_view text;
    bool operator==(const MemoKey&) const = default;
};

struct MemoKeyHash {
    std::size_t operator()(const MemoKey& key) const {
        return std::hash<std::string_view>{}(key.text) * 31u + static_cast<uint16_t>(key.id);
    }
};

MemoKey KeyOf(const Database& db, int i) {
    return {db.Id(i), db.Text(i)};
}

// For each memo of `mine`, whether `theirs` has no partner left for it:
// equal memos pair up in order, so of three equal memos in A and two in B
// the third in A is the one unmatched.
std::vector<bool> Unmatched(const Database& mine, const Database& theirs) {
    std::unordered_map<MemoKey, int, MemoKeyHash> available;
    available.reserve(static_cast<std::size_t>(theirs.count));
    for (int i = 0; i < theirs.count; ++i)
        ++available[KeyOf(theirs, i)];
    std::vector<bool> unmatched(static_cast<std::size_t>(mine.count));
    for (int i = 0; i < mine.count; ++i) {
        auto found = available.find(KeyOf(mine, i));
        if (found != available.end() && found->second > 0) {
            --found->second;
        } else {
            unmatched[static_cast<std::size_t>(i)] = true;
        }
    }
    return unmatched;
}

}  // namespace

int RunDiff(const Request& request) {
    Database a;
    LoadDatabase(request.file, a);
    Database b;
    LoadDatabase(request.other, b);
    bool trouble = false;
    for (const Database* db : {&a, &b}) {
        if (db->state != Readable::kSound) {
            // Part of a damaged file would show differences that are not there.
            Complain(db->reason);
            trouble = true;
        }
    }
    if (trouble) return kExitTrouble;

    const std::vector<bool> onlyA = Unmatched(a, b);
    const std::vector<bool> onlyB = Unmatched(b, a);
    Output out(stdout);
    std::string& buffer = out.Buffer();
    int countA = 0, countB = 0, changed = 0;
    bool reordered = false;
    // In the order of the positions, so a memo changed in place shows as its
    // A line directly followed by its B line.
    const int positions = std::max(a.count, b.count);
    for (int i = 0; i < positions; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool inA = i < a.count && onlyA[at];
        const bool inB = i < b.count && onlyB[at];
        if (inA && inB)
            ++changed;
        else if (inA)
            ++countA;
        else if (inB)
            ++countB;
        if (inA) {
            buffer += "< ";
            AppendTextRecord(buffer, i + 1, a.Id(i), a.Text(i));
        }
        if (inB) {
            buffer += "> ";
            AppendTextRecord(buffer, i + 1, b.Id(i), b.Text(i));
        }
        if (!inA && !inB && i < a.count && i < b.count && !(KeyOf(a, i) == KeyOf(b, i))) {
            reordered = true;
        }
        out.Drain();
    }
    const bool same = changed == 0 && countA == 0 && countB == 0;
    if (same) {
        buffer += "same: " + MemoCount(a.count) + (reordered ? ", in another order" : "") + "\n";
    } else {
        buffer += std::to_string(changed) + " changed, " + std::to_string(countA) + " only in A, " +
                  std::to_string(countB) + " only in B (A has " + MemoCount(a.count) + ", B has " +
                  MemoCount(b.count) + ")\n";
    }
    std::string failure;
    if (!out.Finish(failure)) {
        Complain(failure);
        return kExitTrouble;
    }
    return same ? kExitOk : kExitDifferent;
}

}  // namespace memotool
