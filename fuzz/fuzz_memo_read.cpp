// Feeds arbitrary bytes to the memo database reader and checks what it
// promises: a count of 0..10000 equal to the slots filled, every filled text
// NUL-terminated and at most 32,767 bytes, no slot past the count touched.
// Whatever it read is then saved and read again, and must come back the same.
//
// Cheap per input, so a bounded run makes millions of executions: the input
// is read from memory (ReadMemoBytes, the reader of ReadMemoFile over bytes
// in memory), the save goes through the real save's steps into memory, and
// the two tables are reused, cleared only as far as they were filled.
// One input in 256 also goes through a real file (ReadMemoFile), which must
// agree.
#include "FileOps.h"
#include "MemoBytesReader.h"
#include "MemoStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// A save's steps with the file kept in memory: what Write is given becomes
// the saved file's bytes. No system call is made.
class MemoryFileOps final : public FileOps {
public:
    std::string saved;

    std::error_code ReadLinkAt(const OpenFolder&, const std::string&, std::string&) override {
        return std::make_error_code(std::errc::invalid_argument);
    }
    std::error_code OpenFolderAt(const std::string& path, OpenFolder& folder) override {
        folder.path = path;
        return {};
    }
    std::error_code OpenChildFolder(const OpenFolder&, const std::string&, OpenFolder&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code InspectFolder(const OpenFolder&, FileFacts& facts) override {
        facts = {};
        facts.exists = facts.folder = true;
        facts.permissions = 0755;
        return {};
    }
    std::error_code Inspect(const OpenFolder&, const std::string&, FileFacts& facts) override {
        facts = {};
        return {};
    }
    std::error_code ListFolder(const OpenFolder&, std::vector<std::string>& names) override {
        names.clear();
        return {};
    }
    std::error_code CreateUnnamedTemp(const OpenFolder&, TempFile&) override {
        return std::make_error_code(std::errc::operation_not_supported);
    }
    std::error_code CreateTemp(const OpenFolder&, const std::string&, TempFile& temp) override {
        saved.clear();
        temp.handle = 3;
        return {};
    }
    std::error_code SetPermissions(FileHandle, unsigned) override { return {}; }
    std::error_code SetOwner(FileHandle, std::uint64_t, std::uint64_t) override { return {}; }
    std::error_code CopyAttributes(FileHandle, FileHandle, bool) override { return {}; }
    std::error_code Write(FileHandle, const ByteRange* ranges, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            saved.append(ranges[i].data, ranges[i].size);
        }
        return {};
    }
    std::error_code Sync(FileHandle) override { return {}; }
    std::error_code NameTemp(const OpenFolder&, const std::string&, TempFile& temp) override {
        temp.name = "saved";
        return {};
    }
    std::error_code Close(FileHandle) override { return {}; }
    std::error_code Replace(const OpenFolder&, const std::string&, const std::string&) override {
        return {};
    }
    std::error_code SyncFolder(const OpenFolder&) override { return {}; }
    std::error_code Remove(const OpenFolder&, const std::string&) override { return {}; }
    void CloseFolder(OpenFolder&) override {}
    // The save never opens a file to change it in place.
    std::error_code OpenExisting(const OpenFolder&, const std::string&, FileHandle&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code OpenForReading(const OpenFolder&, const std::string&, FileHandle&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code OpenForWriting(const OpenFolder&, const std::string&, FileHandle&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code Truncate(FileHandle) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code OpenToLook(const OpenFolder&, const std::string&, FileHandle&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code InspectOpen(FileHandle, FileFacts&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code ReadAt(FileHandle, std::uint64_t, char*, std::size_t, std::size_t&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code WriteAt(FileHandle, std::uint64_t, const char*, std::size_t,
                            std::size_t&) override {
        return std::make_error_code(std::errc::function_not_supported);
    }
    std::error_code SyncData(FileHandle) override { return {}; }
    bool ProcessGone(long) override { return false; }
    long ProcessId() override { return 1; }
    std::uint64_t UserId() override { return 0; }
    std::uint64_t GroupId() override { return 0; }
    unsigned NewFilePermissions() override { return 0644; }
};

struct Scratch {
    std::string input;
    std::unique_ptr<MemoTable> table = std::make_unique<MemoTable>();
    std::unique_ptr<MemoTable> again = std::make_unique<MemoTable>();
    std::unique_ptr<MemoTable> fromFile = std::make_unique<MemoTable>();
    MemoryFileOps ops;
    unsigned runs = 0;

    Scratch() {
        input = (std::filesystem::temp_directory_path() /
                 ("fuzz_memo_read_" + std::to_string(getpid()) + ".in"))
                    .string();
    }
    ~Scratch() { std::remove(input.c_str()); }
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

// Whether the real file reader agrees with the one over memory.
void CheckTheFileReader(Scratch& s, const uint8_t* data, std::size_t size, int count,
                        const FileStatus& diagnosis) {
    std::FILE* file = std::fopen(s.input.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) {
        return;
    }
    FileStatus fromFile;
    Check(ReadMemoFile(*s.fromFile, s.input.c_str(), fromFile) == count,
          "the file reader and the memory reader disagree on the count");
    Check(fromFile.ok() == diagnosis.ok() && !fromFile.missing(),
          "the file reader and the memory reader disagree on the diagnosis");
    ClearMemoSlots(*s.fromFile, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Scratch& s = Shared();
    const char* bytes = reinterpret_cast<const char*>(data);

    FileStatus diagnosis;
    const int count = ReadMemoBytes(*s.table, "input", bytes, size, diagnosis);
    Check(count >= 0 && count <= MAX_MEMOS, "count out of range");
    Check(!diagnosis.missing(), "bytes in memory reported missing");
    Check(diagnosis.ok() || !diagnosis.message.empty(), "a failure without a reason");
    const auto n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) {
        const char* text = (*s.table)[i].text.get();
        Check(text != nullptr, "a slot below the count without text");
        Check(std::strlen(text) <= 32767, "a text longer than the format allows");
    }
    // The input holds at most (size - 2) / 8 records, so no slot past that
    // may be touched; the slots up to it past the count must still be empty.
    const std::size_t records = size < 2 ? 0 : std::min<std::size_t>(MAX_MEMOS, (size - 2) / 8);
    for (std::size_t i = n; i < records; ++i) {
        Check((*s.table)[i].text == nullptr && (*s.table)[i].id == 0,
              "a slot past the count was filled");
    }

    const FileStatus saved = WriteMemoFile("saved", count, *s.table, s.ops);
    Check(saved.ok(), "what was read cannot be saved");
    FileStatus again;
    Check(
        ReadMemoBytes(*s.again, "saved", s.ops.saved.data(), s.ops.saved.size(), again) == count &&
            again.ok(),
        "a saved file does not read back whole");
    for (std::size_t i = 0; i < n; ++i) {
        Check((*s.table)[i].id == (*s.again)[i].id, "an id changed through a save");
        Check(std::strcmp((*s.table)[i].text.get(), (*s.again)[i].text.get()) == 0,
              "a text changed through a save");
    }

    if ((s.runs++ & 255u) == 0) {
        CheckTheFileReader(s, data, size, count, diagnosis);
    }
    ClearMemoSlots(*s.table, count);
    ClearMemoSlots(*s.again, count);
    return 0;
}
