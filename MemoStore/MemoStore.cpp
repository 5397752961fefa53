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
        // The count, the index and as many texts as fit go into one buffer
        // of at most kImageLimit bytes, each text copied right after its
        // length is taken, while it is still in the cache: one pass over
        // the texts, and one write call for a file of ordinary size. Texts
        // past the buffer (only a file of very long memos has any) are
        // written from their own buffers, so memory stays bounded.
        constexpr std::size_t kImageLimit = std::size_t{4} * 1024 * 1024;
        const std::size_t indexEnd = IndexEnd(n);
        const std::size_t largest = indexEnd + n * (kMaxTextLength + kTerminatorSize);
        static_assert(IndexEnd(kMaxCount) < kImageLimit, "the index always fits the image");
        const std::size_t capacity = std::min(largest, kImageLimit);
        // Every byte of it that is written is filled below, so it starts unfilled.
        const auto image = std::make_unique_for_overwrite<char[]>(capacity);
        std::vector<ByteRange> ranges;
        ranges.push_back({image.get(), 0});
        bytecoding::EncodeFixed16(image.get() + kCountOffset, static_cast<uint16_t>(count));
        std::size_t textAt = indexEnd;
        std::size_t imageEnd = indexEnd;  // the image holds the bytes before this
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
            char* record = image.get() + RecordPosition(i);
            bytecoding::EncodeFixed16(record + kRecordIdOffset, static_cast<uint16_t>(table[i].id));
            bytecoding::EncodeFixed16(record + kRecordLengthOffset, static_cast<uint16_t>(length));
            bytecoding::EncodeFixed32(record + kRecordTextOffset, static_cast<uint32_t>(textAt));
            const std::size_t size = length + kTerminatorSize;
            if (ranges.size() == 1 && textAt + size <= capacity) {
                std::memcpy(image.get() + textAt, text, size);
                imageEnd = textAt + size;
            } else {
                ranges.push_back({text, size});
            }
            textAt += size;
        }
        ranges.front().size = imageEnd;

        return ReplaceFileContents(path, ranges.data(), ranges.size(), ops);
    } catch (const std::bad_alloc&) {
        return FileStatus::Fail(where + "not enough memory to save; nothing was written");
    }
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Where the reader takes its bytes from: a file, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The source's size in bytes.
    virtual std::size_t Size() const = 0;
    // Reads size bytes at offset into `into`. Returns how many arrived
    // (fewer at the end of the source), or -1 with errno set.
    virtual long long ReadAt(std::size_t offset, char* into, std::size_t size) = 0;

protected:
    ByteSource() = default;
    ByteSource(const ByteSource&) = default;
    ByteSource& operator=(const ByteSource&) = default;
};

// Bytes in memory, borrowed for the source's life.
class MemorySource final : public ByteSource {
public:
    MemorySource(const char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Size() const override { return size_; }
    long long ReadAt(std::size_t offset, char* into, std::size_t size) override {
        if (offset >= size_) {
            return 0;
        }
        const std::size_t n = std::min(size, size_ - offset);
        std::memcpy(into, data_ + offset, n);
        return static_cast<long long>(n);
    }

private:
    const char* data_;
    std::size_t size_;
};

// A file read at given offsets (PositionalFile.h).
class FileSource final : public ByteSource {
public:
    // Opens path through the file layer (a regular file only, never waiting).
    FileStatus Open(const char* path) { return file_.Open(path); }
    std::size_t Size() const override { return file_.Size(); }
    long long ReadAt(std::size_t offset, char* into, std::size_t size) override {
        return file_.ReadAt(offset, into, size);
    }

private:
    PositionalFile file_;
};

// One index record as stored.
struct Record {
    int16_t id;
    int16_t length;
    int32_t offset;
};

Record DecodeRecord(const char* bytes) {
    using namespace memofile;
    return {bytecoding::DecodeSigned16(bytes + kRecordIdOffset),
            bytecoding::DecodeSigned16(bytes + kRecordLengthOffset),
            bytecoding::DecodeSigned32(bytes + kRecordTextOffset)};
}

// Records are numbered from 1 where people read them: the second of two is
// "index record 2 of 2".
std::string RecordName(std::size_t index, std::size_t count) {
    return "index record " + std::to_string(index + 1) + " of " + std::to_string(count);
}

// Whether the record's length and offset fit a file of fileSize bytes: the
// text and its NUL lie wholly inside. The NUL itself is checked once the
// bytes are in memory.
bool RecordFits(const Record& record, std::size_t fileSize) {
    return record.length >= 0 && record.offset >= 0 &&
           static_cast<std::size_t>(record.offset) + static_cast<std::size_t>(record.length) +
                   memofile::kTerminatorSize <=
               fileSize;
}

// Why a record that does not fit (RecordFits is false) cannot be read.
std::string RecordFault(const Record& record, std::size_t fileSize) {
    if (record.length < 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X",
                      static_cast<unsigned>(static_cast<uint16_t>(record.length)));
        return std::string("text length ") + hex + " has its top bit set";
    }
    if (record.offset < 0 || static_cast<std::size_t>(record.offset) >= fileSize) {
        return "text offset " + std::to_string(record.offset) + " lies outside the file (" +
               std::to_string(fileSize) + " bytes)";
    }
    return "text at offset " + std::to_string(record.offset) + " with length " +
           std::to_string(record.length) + " runs past the end of the file (" +
           std::to_string(fileSize) + " bytes)";
}

// The file's bytes a stretch at a time, for texts that lie back to back
// (as the writer lays them): one read brings in many short texts, which are
// checked where they lie and then copied into buffers of their own. A long
// text, and one that does not continue where the stretch ends, is read on
// its own straight into its buffer, so a file whose offsets jump about costs
// one read per text and never a stretch per text.
class ReadWindow {
public:
    explicit ReadWindow(ByteSource& file) : file_(file) {}

    // The size bytes at offset, when the window has them or they continue
    // its run: a pointer into the window, with available set to how many it
    // holds (fewer only where the source ends). nullptr when the text is to
    // be read on its own, and on a read error (failed set, errno set).
    const char* View(std::size_t offset, std::size_t size, std::size_t& available, bool& failed) {
        failed = false;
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
            failed = true;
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

private:
    static constexpr std::size_t kDirectRead = 4096;  // texts this long skip the window
    static constexpr std::size_t kWindowSize =
        std::size_t{256} * 1024;  // stays in the cache while copied out
    ByteSource& file_;
    std::unique_ptr<char[]> window_;  // made on the first short text
    std::size_t start_ = 0;           // the window holds the bytes [start_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
};

// Fills table from slot 0 on with the memos of the memo database in file.
// Slots past those it fills are not touched. Returns how many it filled.
int ReadFromSource(MemoTable& table, ByteSource& file, const std::string& where,
                   FileStatus& diagnosis) {
    using namespace memofile;
    diagnosis = FileStatus::Ok();
    std::size_t fileSize = file.Size();
    std::size_t filled = 0;

    auto readFailure = [&] {
        diagnosis = FileStatus::Fail(where + "cannot read: " + std::strerror(errno));
        return static_cast<int>(filled);
    };

    try {
        // The count and the index, no more than the file holds, into one
        // small buffer. Only bytes that arrived from the file are looked at.
        const std::size_t room = std::min(fileSize, IndexEnd(kMaxCount));
        auto index = std::make_unique_for_overwrite<char[]>(room);
        const long long got = file.ReadAt(0, index.get(), room);
        if (got < 0) {
            return readFailure();
        }
        const auto have = static_cast<std::size_t>(got);
        if (have == 0) {
            diagnosis = FileStatus::Fail(where + "the file is empty");
            return 0;
        }
        if (have < kHeaderSize) {
            diagnosis = FileStatus::Fail(where + "the file ends inside the memo count");
            return 0;
        }
        const int count = bytecoding::DecodeSigned16(index.get() + kCountOffset);
        if (count < 0 || count > kMaxCount) {
            diagnosis = FileStatus::Fail(where + "the memo count is " + std::to_string(count) +
                                         "; a file holds 0 to " + std::to_string(kMaxCount));
            return 0;
        }
        const auto n = static_cast<std::size_t>(count);
        // A file that shrank since its size was taken ends where reading did.
        if (have < room) {
            fileSize = have;
        }

        // One pass over the records: each checked against the file's size,
        // its text read into a buffer of exactly its length plus one and
        // checked for its NUL, up to the first that cannot be read whole.
        const std::size_t records = std::min(n, (have - kHeaderSize) / kRecordSize);
        ReadWindow window(file);
        std::string fault;
        for (std::size_t i = 0; i < records && fault.empty(); ++i) {
            const Record record = DecodeRecord(index.get() + RecordPosition(i));
            if (!RecordFits(record, fileSize)) {
                fault = where + RecordName(i, n) + ": " + RecordFault(record, fileSize);
                break;
            }
            const auto offset = static_cast<std::size_t>(record.offset);
            const auto length = static_cast<std::size_t>(record.length);
            const std::size_t size = length + kTerminatorSize;
            std::unique_ptr<char[]> text;
            std::size_t available = 0;
            bool failed = false;
            const char* bytes = window.View(offset, size, available, failed);
            if (failed) {
                return readFailure();
            }
            if (bytes == nullptr) {
                text.reset(new char[size]);
                const long long arrived = file.ReadAt(offset, text.get(), size);
                if (arrived < 0) {
                    return readFailure();
                }
                available = static_cast<std::size_t>(arrived);
                bytes = text.get();
            }
            if (available < size) {
                // The file shrank while it was read: it ends where reading did.
                fault = where + RecordName(i, n) + ": " + RecordFault(record, offset + available);
                break;
            }
            if (bytes[length] != '\0') {
                fault = where + RecordName(i, n) + ": text at offset " + std::to_string(offset) +
                        " has no NUL after its " + std::to_string(length) + " bytes";
                break;
            }
            // Each buffer holds the record's length plus one, as the record
            // says. A NUL inside those bytes ends the text there, as it does
            // for any C string, and a save writes the text that short; no
            // second pass over every text looks for one.
            MemoEntry& slot = table[filled];
            if (text) {
                slot.text = std::move(text);
            } else {
                slot.text = CopyText(bytes, length);
            }
            slot.id = record.id;
            ++filled;
        }
        if (fault.empty() && records < n) {
            fault = where + "the file ends inside the index, at " + RecordName(records, n) +
                    " (the file has " + std::to_string(fileSize) + " bytes)";
        }
        if (!fault.empty()) {
            diagnosis = FileStatus::Fail(std::move(fault));
        }
        return static_cast<int>(filled);
    } catch (const std::bad_alloc&) {
        FreeMemoTexts(table);
        ResetMemoTable(table);
        diagnosis = FileStatus::Fail(where + "not enough memory to read the file");
        return 0;
    }
}

}  // namespace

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
    return ReadFromSource(table, file, where, diagnosis);
}

int ReadMemoBytes(MemoTable& table, const char* name, const char* data, std::size_t size,
                  FileStatus& diagnosis) {
    MemorySource bytes(data, size);
    return ReadFromSource(table, bytes, std::string(name) + ": ", diagnosis);
}

void IndexMemoBytes(const char* name, const char* data, std::size_t size,
                    std::vector<MemoView>& memos, FileStatus& diagnosis) {
    using namespace memofile;
    memos.clear();
    diagnosis = FileStatus::Ok();
    const std::string where = std::string(name) + ": ";
    if (size == 0) {
        diagnosis = FileStatus::Fail(where + "the file is empty");
        return;
    }
    if (size < kHeaderSize) {
        diagnosis = FileStatus::Fail(where + "the file ends inside the memo count");
        return;
    }
    const int count = bytecoding::DecodeSigned16(data + kCountOffset);
    if (count < 0 || count > kMaxCount) {
        diagnosis = FileStatus::Fail(where + "the memo count is " + std::to_string(count) +
                                     "; a file holds 0 to " + std::to_string(kMaxCount));
        return;
    }
    const auto n = static_cast<std::size_t>(count);
    const std::size_t records = std::min(n, (size - kHeaderSize) / kRecordSize);
    memos.reserve(records);
    for (std::size_t i = 0; i < records; ++i) {
        const Record record = DecodeRecord(data + RecordPosition(i));
        if (!RecordFits(record, size)) {
            diagnosis =
                FileStatus::Fail(where + RecordName(i, n) + ": " + RecordFault(record, size));
            return;
        }
        const auto offset = static_cast<std::size_t>(record.offset);
        const auto length = static_cast<std::size_t>(record.length);
        if (data[offset + length] != '\0') {
            diagnosis = FileStatus::Fail(where + RecordName(i, n) + ": text at offset " +
                                         std::to_string(offset) + " has no NUL after its " +
                                         std::to_string(length) + " bytes");
            return;
        }
        memos.push_back({record.id, std::string_view(data + offset, length)});
    }
    if (records < n) {
        diagnosis = FileStatus::Fail(where + "the file ends inside the index, at " +
                                     RecordName(records, n) + " (the file has " +
                                     std::to_string(size) + " bytes)");
    }
}

void ClearMemoSlots(MemoTable& table, int count) {
    const auto end = static_cast<std::size_t>(std::clamp(count, 0, MAX_MEMOS));
    for (std::size_t i = 0; i < end; ++i) {
        table[i].text.reset();
        table[i].id = 0;
    }
}
