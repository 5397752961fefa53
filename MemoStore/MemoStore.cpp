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

MemoStatus WriteMemoFile(const char* path, int count, const MemoTable& table) {
    return WriteMemoFile(path, count, table, SystemFileOps());
}

MemoStatus WriteMemoFile(const char* path, int count, const MemoTable& table, FileOps& ops) {
    using namespace memofile;
    const std::string where = std::string(path) + ": ";
    if (count < 0 || count > kMaxCount) {
        return MemoStatus::Fail(where + "cannot save " + std::to_string(count) +
                                " memos; the file holds 0 to " + std::to_string(kMaxCount));
    }
    const auto n = static_cast<std::size_t>(count);

    // Check everything before a byte is written: a refused save leaves the
    // old file alone.
    try {
        std::vector<uint16_t> lengths(n);
        std::size_t size = IndexEnd(n);
        for (std::size_t i = 0; i < n; ++i) {
            const char* text = table[i].text.get();
            if (text == nullptr) {
                // Memos are numbered from 1 wherever a person reads them.
                return MemoStatus::Fail(where + "memo " + std::to_string(i + 1) +
                                        " has no text; nothing was saved");
            }
            const std::size_t length = std::strlen(text);
            if (length > kMaxTextLength) {
                return MemoStatus::Fail(where + "memo " + std::to_string(i + 1) + " is " +
                                        std::to_string(length) + " bytes long; a memo holds at most " +
                                        std::to_string(kMaxTextLength) + ", nothing was saved");
            }
            lengths[i] = static_cast<uint16_t>(length);
            size += length + kTerminatorSize;
        }

        // The whole file, built in memory and written in one go.
        // Every byte of the image is written below, so it starts unfilled.
        const auto image = std::make_unique_for_overwrite<char[]>(size);
        char* const base = image.get();
        bytecoding::EncodeFixed16(base + kCountOffset, static_cast<uint16_t>(count));
        std::size_t textAt = IndexEnd(n);
        for (std::size_t i = 0; i < n; ++i) {
            char* record = base + RecordPosition(i);
            bytecoding::EncodeFixed16(record + kRecordIdOffset, static_cast<uint16_t>(table[i].id));
            bytecoding::EncodeFixed16(record + kRecordLengthOffset, lengths[i]);
            bytecoding::EncodeFixed32(record + kRecordTextOffset, static_cast<uint32_t>(textAt));
            std::memcpy(base + textAt, table[i].text.get(), lengths[i] + kTerminatorSize);
            textAt += lengths[i] + kTerminatorSize;
        }

        std::string reason;
        if (!ReplaceFileContents(path, base, size, ops, reason)) {
            return MemoStatus::Fail(std::move(reason));
        }
        return MemoStatus::Ok();
    } catch (const std::bad_alloc&) {
        return MemoStatus::Fail(where + "not enough memory to save; the old file is unchanged");
    }
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Closes a C stream when the reader is done with it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The stream's size in bytes, or -1 when it cannot be told. Leaves the
// position at the start.
long long StreamSize(std::FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long long size = _ftelli64(file);
    if (_fseeki64(file, 0, SEEK_SET) != 0) {
        return -1;
    }
#else
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return -1;
    }
#endif
    return size;
}

// Reads up to size bytes into dst; returns how many arrived.
std::size_t ReadUpTo(std::FILE* file, char* dst, std::size_t size) {
    return size == 0 ? 0 : std::fread(dst, 1, size, file);
}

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

// Records are numbered from 1 in what people read, as memos are everywhere
// else they are shown.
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
        std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(static_cast<uint16_t>(record.length)));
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

}  // namespace

int ReadMemoFile(MemoTable& table, const char* path) {
    MemoStatus ignored;
    return ReadMemoFile(table, path, ignored);
}

int ReadMemoFile(MemoTable& table, const char* path, MemoStatus& diagnosis) {
    using namespace memofile;
    FreeMemoTexts(table);
    ResetMemoTable(table);
    diagnosis = MemoStatus::Ok();
    const std::string where = std::string(path) + ": ";

    errno = 0;
    FilePtr file(std::fopen(path, "rb"));
    if (!file) {
        const int error = errno;
        if (error == ENOENT) {
            diagnosis = MemoStatus::Missing(where + "no such file");
        } else {
            diagnosis = MemoStatus::Fail(where + "cannot open: " + std::strerror(error));
        }
        return 0;
    }
    const long long sizeOrError = StreamSize(file.get());
    if (sizeOrError < 0) {
        diagnosis = MemoStatus::Fail(where + "cannot tell the file's size: " + std::strerror(errno));
        return 0;
    }
    auto fileSize = static_cast<std::size_t>(sizeOrError);

    auto readFailure = [&] {
        diagnosis = MemoStatus::Fail(where + "cannot read: " + std::strerror(errno));
        return 0;
    };

    try {
        // The count and the index, no more than the file holds. Buffers are
        // not zero-filled: only bytes that arrived from the file are looked at.
        std::size_t room = std::min(fileSize, IndexEnd(kMaxCount));
        auto bytes = std::make_unique_for_overwrite<char[]>(room);
        std::size_t have = ReadUpTo(file.get(), bytes.get(), std::min(fileSize, kHeaderSize));
        if (std::ferror(file.get())) {
            return readFailure();
        }
        if (have == 0) {
            diagnosis = MemoStatus::Fail(where + "the file is empty");
            return 0;
        }
        if (have < kHeaderSize) {
            diagnosis = MemoStatus::Fail(where + "the file ends inside the memo count");
            return 0;
        }
        const int count = bytecoding::DecodeSigned16(bytes.get() + kCountOffset);
        if (count < 0 || count > kMaxCount) {
            diagnosis = MemoStatus::Fail(where + "the memo count is " + std::to_string(count) +
                                         "; a file holds 0 to " + std::to_string(kMaxCount));
            return 0;
        }
        const auto n = static_cast<std::size_t>(count);
        const std::size_t indexWanted = std::min(fileSize, IndexEnd(n));
        have += ReadUpTo(file.get(), bytes.get() + have, indexWanted - kHeaderSize);
        if (std::ferror(file.get())) {
            return readFailure();
        }
        // A file that shrank since its size was taken ends where reading did.
        if (have < indexWanted) {
            fileSize = have;
        }

        // First pass: records whose length and offset fit the file, up to
        // the first that does not, and how far into the file their texts go.
        const std::size_t whole = (have - kHeaderSize) / kRecordSize;
        std::size_t usable = 0;
        std::string fault;
        std::size_t extent = have;
        for (; usable < std::min(n, whole); ++usable) {
            const Record record = DecodeRecord(bytes.get() + RecordPosition(usable));
            if (!RecordFits(record, fileSize)) {
                fault = where + RecordName(usable, n) + ": " + RecordFault(record, fileSize);
                break;
            }
            extent = std::max(extent, static_cast<std::size_t>(record.offset) +
                                          static_cast<std::size_t>(record.length) +
                                          kTerminatorSize);
        }
        if (fault.empty() && usable < n) {
            fault = where + "the file ends inside the index, at " + RecordName(usable, n) +
                    " (the file has " + std::to_string(fileSize) + " bytes)";
        }

        // The texts: read on from the end of the index to the last byte a
        // usable record needs, in one go.
        if (extent > have) {
            if (extent > room) {
                auto bigger = std::make_unique_for_overwrite<char[]>(extent);
                std::memcpy(bigger.get(), bytes.get(), have);
                bytes = std::move(bigger);
                room = extent;
            }
            have += ReadUpTo(file.get(), bytes.get() + have, extent - have);
            if (std::ferror(file.get())) {
                return readFailure();
            }
        }

        // Second pass: fill the slots, stopping at the first text that is
        // not where its record says or lacks its NUL.
        std::size_t filled = 0;
        for (; filled < usable; ++filled) {
            const Record record = DecodeRecord(bytes.get() + RecordPosition(filled));
            const auto offset = static_cast<std::size_t>(record.offset);
            const auto length = static_cast<std::size_t>(record.length);
            if (!RecordFits(record, have)) {
                fault = where + RecordName(filled, n) + ": " + RecordFault(record, have);
                break;
            }
            const char* text = bytes.get() + offset;
            if (text[length] != '\0') {
                fault = where + RecordName(filled, n) + ": text at offset " +
                        std::to_string(offset) + " has no NUL after its " +
                        std::to_string(length) + " bytes";
                break;
            }
            // A NUL inside the text ends it, as everywhere else in the
            // program; the buffer is sized to what is kept.
            MemoEntry& slot = table[filled];
            const void* nul = std::memchr(text, '\0', length);
            slot.text = CopyText(text, nul == nullptr ? length
                                                      : static_cast<std::size_t>(
                                                            static_cast<const char*>(nul) - text));
            slot.id = record.id;
        }
        if (!fault.empty()) {
            diagnosis = MemoStatus::Fail(std::move(fault));
        }
        return static_cast<int>(filled);
    } catch (const std::bad_alloc&) {
        FreeMemoTexts(table);
        ResetMemoTable(table);
        diagnosis = MemoStatus::Fail(where + "not enough memory to read the file");
        return 0;
    }
}
