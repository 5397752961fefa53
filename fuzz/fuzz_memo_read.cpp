// Feeds arbitrary bytes to ReadMemoFile as a memo database file and checks
// what it promises: a count of 0..10000 equal to the slots filled, every
// filled text NUL-terminated and at most 32,767 bytes, no slot past the count
// touched. Whatever it read is then saved and read again, and must come back
// the same.
#include "AtomicFile.h"
#include "MemoStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// The real file system without the syncs: durability is not under test, and
// fsync would slow each run to a crawl.
class UnsyncedFileOps final : public ForwardingFileOps {
public:
    std::error_code Sync(FileHandle) override { return {}; }
    std::error_code SyncFolder(const OpenFolder&) override { return {}; }
};

struct Scratch {
    std::string input;
    std::string saved;
    std::unique_ptr<MemoTable> table = std::make_unique<MemoTable>();
    std::unique_ptr<MemoTable> again = std::make_unique<MemoTable>();

    Scratch() {
        const std::string base = (std::filesystem::temp_directory_path() /
                                  ("fuzz_memo_read_" + std::to_string(getpid())))
                                     .string();
        input = base + ".in";
        saved = base + ".saved";
    }
    ~Scratch() {
        std::remove(input.c_str());
        std::remove(saved.c_str());
    }
};

Scratch& Shared() {
    static Scratch scratch;
    return scratch;
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_memo_read: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Scratch& s = Shared();
    std::FILE* file = std::fopen(s.input.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) {
        return 0;
    }

    MemoStatus diagnosis;
    const int count = ReadMemoFile(*s.table, s.input.c_str(), diagnosis);
    Check(count >= 0 && count <= MAX_MEMOS, "count out of range");
    Check(!diagnosis.missing, "an existing file reported missing");
    Check(diagnosis.ok || !diagnosis.reason.empty(), "a failure without a reason");
    for (int i = 0; i < MAX_MEMOS; ++i) {
        const char* text = GetMemoText(*s.table, i);
        if (i < count) {
            Check(text != nullptr, "a slot below the count without text");
            Check(std::strlen(text) <= 32767, "a text longer than the format allows");
        } else {
            Check(text == nullptr && (*s.table)[static_cast<std::size_t>(i)].id == 0,
                  "a slot past the count was filled");
        }
    }

    UnsyncedFileOps ops;
    const MemoStatus saved = WriteMemoFile(s.saved.c_str(), count, *s.table, ops);
    Check(saved.ok, "what was read cannot be saved");
    MemoStatus again;
    Check(ReadMemoFile(*s.again, s.saved.c_str(), again) == count && again.ok,
          "a saved file does not read back whole");
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        Check((*s.table)[i].id == (*s.again)[i].id, "an id changed through a save");
        Check(std::strcmp((*s.table)[i].text.get(), (*s.again)[i].text.get()) == 0,
              "a text changed through a save");
    }
    return 0;
}
