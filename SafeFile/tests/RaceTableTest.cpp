// The race table: every writer of the store, memotool and Defshift, with a
// second user's attack made between every pair of consecutive file-layer
// calls (RaceHarness.h): the target made the stranger's link, its folder
// made the stranger's link, a stranger's 4777 file or a FIFO planted in its
// place, a new file renamed over it. Every case must leave the victim as it
// was, no file of the stranger's (or with a set-id bit) holding our bytes,
// no hang, and a status that tells the truth. Needs root to make the second
// user; skips, saying so, otherwise.
#include "ChangeConstant.h"
#include "Commands.h"
#include "MemoStore.h"
#include "RaceHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Random bytes enough for the generator's default run.
std::string RandomBytes(std::size_t size) {
    std::mt19937 generator(4711);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

// One writer: gets the scene ready (its old file at target, its inputs),
// then writes through ops, which it must use for every file call; true
// when it reports success. marker is a piece of the bytes it writes ("" when
// they are not known beforehand).
struct Row {
    const char* name;
    std::string marker;
    std::function<void(const RaceScene&, const std::string& target)> prepare;
    std::function<bool(const RaceScene&, const std::string& target, FileOps& ops)> run;
};

// memotool's generate through the seam, with target in one place of its
// three outputs and the others in the private folder.
enum class GenerateTarget { kDatabase, kMemoLog, kIdLog };

bool RunGenerateWith(const RaceScene& scene, const std::string& target, FileOps& ops,
                     GenerateTarget where) {
    const FileOpsForTesting seam(ops);
    memotool::Request request;
    request.command = memotool::Command::kGenerate;
    request.fill.numMemos = 20;
    request.source = (scene.inputs / "r.dat").string();
    request.out = where == GenerateTarget::kDatabase ? target : (scene.inputs / "o.dat").string();
    request.memoLog =
        where == GenerateTarget::kMemoLog ? target : (scene.inputs / "memoout.txt").string();
    request.idLog =
        where == GenerateTarget::kIdLog ? target : (scene.inputs / "idout.txt").string();
    return memotool::RunGenerate(request) == 0;
}

std::vector<Row> Rows() {
    const auto oldFile = [](const RaceScene& scene, const std::string& target) {
        Put(target, "old bytes\n");
        Put(scene.inputs / "r.dat", RandomBytes(100000));
        Put(scene.inputs / "l.txt", "1\t\t\tRACEMARK from the listing\n");
    };
    const auto header = [](const RaceScene&, const std::string& target) {
        Put(target, "#define ALPHA 1\n#define BETA 2\n");
    };
    const auto defshift = [](const std::string& target, FileOps& ops, std::int32_t value) {
        defshift::Request request;
        request.path = target;
        request.name = "ALPHA";
        request.operation = 3;  // set
        request.amount = value;
        return defshift::ChangeConstant(request, ops).status == defshift::kExitChanged;
    };
    return {
        {"WriteMemoFile", "RACEMARK", oldFile,
         [](const RaceScene&, const std::string& target, FileOps& ops) {
             static MemoTable table;
             int count = 0;
             ResetMemoTable(table);
             AppendMemo("RACEMARK of the store", 151, count, table);
             return static_cast<bool>(WriteMemoFile(target.c_str(), count, table, ops));
         }},
        {"memotool create", "RACEMARK", oldFile,
         [](const RaceScene& scene, const std::string& target, FileOps& ops) {
             const FileOpsForTesting seam(ops);
             memotool::Request request;
             request.command = memotool::Command::kCreate;
             request.file = (scene.inputs / "l.txt").string();
             request.out = target;
             return memotool::RunCreate(request) == 0;
         }},
        {"memotool generate, its database", "", oldFile,
         [](const RaceScene& scene, const std::string& target, FileOps& ops) {
             return RunGenerateWith(scene, target, ops, GenerateTarget::kDatabase);
         }},
        {"memotool generate, its memo log", "", oldFile,
         [](const RaceScene& scene, const std::string& target, FileOps& ops) {
             return RunGenerateWith(scene, target, ops, GenerateTarget::kMemoLog);
         }},
        {"memotool generate, its id log", "", oldFile,
         [](const RaceScene& scene, const std::string& target, FileOps& ops) {
             return RunGenerateWith(scene, target, ops, GenerateTarget::kIdLog);
         }},
        {"Defshift in place", "#define ALPHA\t7", header,
         [defshift](const RaceScene&, const std::string& target, FileOps& ops) {
             return defshift(target, ops, 7);
         }},
        {"Defshift rewrite", "#define ALPHA\t1000", header,
         [defshift](const RaceScene&, const std::string& target, FileOps& ops) {
             return defshift(target, ops, 1000);
         }},
    };
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += "\n  " + line;
    }
    return all;
}

TEST(RaceTable, EveryAttackBetweenEveryPairOfCalls) {
    const StrangerUser stranger;
    if (!stranger.available) {
        GTEST_SKIP() << stranger.why;
    }
    const fs::path root = fs::temp_directory_path() / ("quillet-race-" + std::to_string(getpid()));
    for (const Row& row : Rows()) {
        for (const bool inFolder : {false, true}) {
            SCOPED_TRACE(std::string(row.name) +
                         (inFolder ? ", in a folder of the shared one" : ", in the shared folder"));
            long calls = 0;
            {
                // Unattacked, the writer works: what the table varies is
                // only the attack.
                const RaceScene scene(root, stranger);
                const std::string target = scene.Target(inFolder);
                row.prepare(scene, target);
                RaceFileOps ops;
                ASSERT_TRUE(row.run(scene, target, ops));
                EXPECT_TRUE(scene.Problems(true, row.marker).empty())
                    << Joined(scene.Problems(true, row.marker));
                calls = ops.calls;
            }
            for (const RaceAttack attack : kRaceAttacks) {
                if (inFolder != (attack == RaceAttack::kFolderToStrangersLink) &&
                    attack != RaceAttack::kNewFileRenamedOver) {
                    continue;  // a stranger plants in the shared folder only
                }
                for (long at = 0; at < calls; ++at) {
                    const RaceScene scene(root, stranger);
                    const std::string target = scene.Target(inFolder);
                    row.prepare(scene, target);
                    RaceFileOps ops;
                    ops.attackAt = at;
                    ops.attack = [&] { scene.Attack(attack, inFolder); };
                    // A writer that waits on a FIFO ends the test here.
                    alarm(60);
                    const bool saved = row.run(scene, target, ops);
                    alarm(0);
                    // After a rename over ours, our bytes are rightly gone.
                    const std::string marker =
                        attack == RaceAttack::kNewFileRenamedOver ? "" : row.marker;
                    const std::vector<std::string> problems = scene.Problems(saved, marker);
                    EXPECT_TRUE(problems.empty())
                        << RaceAttackName(attack) << " before call " << at << " ("
                        << (at < static_cast<long>(ops.made.size())
                                ? ops.made[static_cast<std::size_t>(at)]
                                : "?")
                        << "), " << (saved ? "reported saved" : "reported failed")
                        << Joined(problems);
                }
            }
        }
    }
}

}  // namespace
