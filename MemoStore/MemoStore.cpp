#include "MemoStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "AtomicFile.h"
#include "ByteCoding.h"
#include "DrivePath.h"
#include "PositionalFile.h"
#include "MemoFileFormat.h"
#include "MemoWalker.h"

namespace {

// The identifier's modulus: the largest prime below 32,768.
constexpr unsigned kIdModulus = 32749;
constexpr unsigned kIdLowest = 151;
constexpr unsigned kIdHighest = 32598;

// A fresh buffer of exactly length + 1 bytes holding the length bytes at
// text and a NUL.
std::unique_ptr<char[]> CopyText(const char* text, std::size_t length) {
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

uint16_t ComputeMemoId(const char* text) {
    unsigned even = 0;
    unsigned odd = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    for (; bytes[i] != 0 && bytes[i + 1] != 0; i += 2) {
        even ^= bytes[i];
        odd ^= bytes[i + 1];
    }
    // An odd length leaves its last byte for the even accumulator.
    if (bytes[i] != 0) {
        even ^= bytes[i];
    }
    const unsigned remainder = (even | (odd << 8)) % kIdModulus;
    // Fold the ends of 0..32748 into 151..32598.
    if (remainder < kIdLowest) {
        return static_cast<uint16_t>(remainder + kIdLowest);
    }
    if (remainder > kIdHighest) {
        return static_cast<uint16_t>(remainder - kIdLowest);
    }
    return static_cast<uint16_t>(remainder);
}

void AppendMemo(const char* text, uint16_t id, int& count, MemoTable& table) {
    // A full table takes no more: the caller tells the user. Writing past
    // the last slot would corrupt the owner's object.
    if (count < 0 || count >= MAX_MEMOS) {
        return;
    }
    MemoEntry& slot = table[static_cast<std::size_t>(count)];
    slot.text = CopyText(text, std::strlen(text));
    slot.id = static_cast<int16_t>(id);
    ++count;
}

void MoveMemo(MemoEntry& source, MemoEntry& destination) {
    if (&source == &destination) {
        return;
    }
    // Handing the buffer over is the copy-then-release of the source done
    // in one step: the destination's old text is released by the
    // assignment, and the buffer stays exactly its text's length plus one.
    destination.text = std::move(source.text);
    destination.id = source.id;
    source.text.reset();
    source.id = 0;
}

const char* GetMemoText(const MemoTable& table, int index) {
    if (index < 0 || index >= MAX_MEMOS) {
        return nullptr;
    }
    return table[static_cast<std::size_t>(index)].text.get();
}

void FreeMemoTexts(MemoTable& table) {
    for (MemoEntry& slot : table) {
        slot.text.reset();
    }
}

void ResetMemoTable(MemoTable& table) {
    for (MemoEntry& slot : table) {
        slot.text.reset();
        slot.id = 0;
    }
}

std::string MemoFilePath() {
    return MapWindowsPath(std::string(MEMO_FOLDER) + MEMO_FILE);
}

// ---------------------------------------------------------------------------
// Writing

FileStatus WriteMemoFile(const char* path, int count, const MemoTable& table) {
    return WriteMemoFile(path, count, table, SystemFileOps());
}

FileStatus WriteMemoFile(const char* path, int count, const MemoTable& table, FileOps& ops) {
    using namespace memofile;
    const std::string where = std::string(path) + ": ";
    if (count < 0 || count > kMaxCount) {
        return FileStatus::Fail(where + "cannot save " + std::to_string(count) +
                                " memos; the file holds 0 to " + std::to_string(kMaxCount));
    }
    const auto n = static_cast<std::size_t>(count);

    // Check everything before a byte is written: a refused save leaves the
    // old file alone. Memos are numbered from 1 where people read them.
    try {
        // The count and the index go into one buffer; each text is written
        // from its own buffer, NUL included. The file layer gathers the
        // short ones into large writes (AtomicFile.h), so a file of ordinary
        // size costs a write call or two, and nothing is copied twice.
        const std::size_t indexEnd = IndexEnd(n);
        const auto index = std::make_unique_for_overwrite<char[]>(indexEnd);
        std::vector<ByteRange> ranges;
        ranges.reserve(n + 1);
        ranges.push_back({index.get(), indexEnd});
        bytecoding::EncodeFixed16(index.get() + kCountOffset, static_cast<uint16_t>(count));
        std::size_t textAt = indexEnd;
        for (std::size_t i = 0; i < n; ++i) {
            const char* text = table[i].text.get();
            if (text == nullptr) {
                return FileStatus::Fail(where + "memo " + std::to_string(i + 1) +
                                        " has no text; nothing was saved");
            }
            const std::size_t length = std::strlen(text);
            if (length > kMaxTextLength) {
                return FileStatus::Fail(where + "memo " + std::to_string(i + 1) + " is " +
                                        std::to_string(length) +
                                        " bytes long; a memo holds at most " +
                                        std::to_string(kMaxTextLength) + ", nothing was saved");
            }
            char* record = index.get() + RecordPosition(i);
            bytecoding::EncodeFixed16(record + kRecordIdOffset, static_cast<uint16_t>(table[i].id));
            bytecoding::EncodeFixed16(record + kRecordLengthOffset, static_cast<uint16_t>(length));
            bytecoding::EncodeFixed32(record + kRecordTextOffset, static_cast<uint32_t>(textAt));
            const std::size_t size = length + kTerminatorSize;
            ranges.push_back({text, size});
            textAt += size;
        }

        return ReplaceFileContents(path, ranges.data(), ranges.size(), ops);
    } catch (const std::bad_alloc&) {
        return FileStatus::Fail(where + "not enough memory to save; nothing was written");
    }
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// A file read at given offsets (FileAccess.h holds each system's form), a
// stretch at a time for texts that lie back to back (as the writer lays
// them): one read brings in many short texts, which are checked where they
// lie and then copied into buffers of their own. A long text, and one that
// does not continue where the stretch ends, is read on its own straight into
// its buffer, so a file whose offsets jump about costs one read per text and
// never a stretch per text.
class FileSource final : public MemoSource {
public:
    // Opens path through the file layer (a regular file only, never waiting).
    FileStatus Open(const char* path) { return file_.Open(path); }
    std::size_t Size() const override { return file_.Size(); }
    const char* Fetch(std::size_t offset, std::size_t size, std::size_t& available,
                      std::unique_ptr<char[]>& own) override {
        if (const char* bytes = View(offset, size, available)) {
            return bytes;
        }
        if (failed_) {
            return nullptr;
        }
        own = std::make_unique_for_overwrite<char[]>(size);
        const long long arrived = file_.ReadAt(offset, own.get(), size);
        if (arrived < 0) {
            return nullptr;
        }
        available = static_cast<std::size_t>(arrived);
        return own.get();
    }

private:
    // The size bytes at offset, when the window has them or they continue
    // its run: a pointer into the window, with available set to how many it
    // holds (fewer only where the source ends). nullptr when the text is to
    // be read on its own, and on a read error (failed_ set, errno set).
    const char* View(std::size_t offset, std::size_t size, std::size_t& available) {
        failed_ = false;
        if (offset >= start_ && offset + size <= end_) {
            available = size;
            return window_.get() + (offset - start_);
        }
        // A text that starts in the window, or right after it, continues
        // the run; so does the first one.
        const bool follows = (offset >= start_ && offset <= end_) || !window_;
        if (size >= kDirectRead || !follows || atEnd_) {
            return nullptr;
        }
        if (!window_) {
            window_ = std::make_unique_for_overwrite<char[]>(kWindowSize);
        }
        const long long got = file_.ReadAt(offset, window_.get(), kWindowSize);
        if (got < 0) {
            failed_ = true;
            start_ = end_ = 0;
            return nullptr;
        }
        start_ = offset;
        end_ = offset + static_cast<std::size_t>(got);
        // A stretch that came back short met the end of the source.
        atEnd_ = static_cast<std::size_t>(got) < kWindowSize;
        available = std::min(size, static_cast<std::size_t>(got));
        return window_.get();
    }

    static constexpr std::size_t kDirectRead = 4096;  // texts this long skip the window
    static constexpr std::size_t kWindowSize =
        std::size_t{256} * 1024;  // stays in the cache while copied out
    PositionalFile file_;
    std::unique_ptr<char[]> window_;  // made on the first short text
    std::size_t start_ = 0;           // the window holds the bytes [start_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

// Fills the table from slot 0 on, one slot per record the walk hands on.
// Each buffer holds the record's length plus one, as the record says. A NUL
// inside those bytes ends the text there, as it does for any C string, and a
// save writes the text that short; no second pass over every text looks for
// one.
class TableFiller final : public MemoWalkReporter {
public:
    explicit TableFiller(MemoTable& table) : table_(table) {}
    std::string Memo(const MemoRecord& record) override {
        MemoEntry& slot = table_[filled_];
        if (record.own != nullptr) {
            slot.text = std::move(*record.own);
        } else {
            slot.text = CopyText(record.text, record.length);
        }
        slot.id = record.id;
        ++filled_;
        return {};
    }
    int Filled() const { return static_cast<int>(filled_); }

private:
    MemoTable& table_;
    std::size_t filled_ = 0;
};

}  // namespace

int ReadMemoTable(MemoTable& table, MemoSource& file, const std::string& where,
                  FileStatus& diagnosis) {
    try {
        TableFiller filler(table);
        diagnosis = WalkMemoRecords(file, where, filler);
        return filler.Filled();
    } catch (const std::bad_alloc&) {
        FreeMemoTexts(table);
        ResetMemoTable(table);
        diagnosis = FileStatus::Fail(where + "not enough memory to read the file");
        return 0;
    }
}

int ReadMemoFile(MemoTable& table, const char* path) {
    FileStatus ignored;
    return ReadMemoFile(table, path, ignored);
}

int ReadMemoFile(MemoTable& table, const char* path, FileStatus& diagnosis) {
    ResetMemoTable(table);  // releases the texts too, in the same pass
    diagnosis = FileStatus::Ok();
    const std::string where = std::string(path) + ": ";

    FileSource file;
    if (FileStatus status = file.Open(path); !status) {
        diagnosis = status.missing() ? FileStatus::Missing(where + "no such file") : status;
        return 0;
    }
    return ReadMemoTable(table, file, where, diagnosis);
}
