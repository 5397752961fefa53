#include "TestMemoRun.h"

#include "DrivePath.h"
#include "PathNames.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <cstring>
#include <new>

namespace {

// Hands out the characters of a string in memory, then EOF.
class StringCharSource final : public CharSource {
public:
    explicit StringCharSource(const std::string& characters) : characters_(characters) {}
    int Get() override {
        if (next_ == characters_.size()) {
            return EOF;
        }
        return static_cast<unsigned char>(characters_[next_++]);
    }

private:
    const std::string& characters_;
    std::size_t next_ = 0;
};

// One line of the identifier log, "%d\t%d\n" with the memo's number and
// its identifier, formatted without printf's per-call cost.
class IdLogLine {
public:
    IdLogLine(int number, int id) {
        char* p = std::to_chars(line_, line_ + 12, number).ptr;
        *p++ = '\t';
        p = std::to_chars(p, p + 12, id).ptr;
        *p++ = '\n';
        length_ = static_cast<std::size_t>(p - line_);
    }
    std::string_view View() const { return {line_, length_}; }

private:
    char line_[32];
    std::size_t length_ = 0;
};

// Adds the failure of `more` (if any) to `all`, one reason per line.
void Gather(FileStatus& all, const FileStatus& more) {
    if (more) {
        return;
    }
    if (all) {
        all = more;
    } else {
        all.message += '\n';
        all.message += more.message;
    }
}

FileStatus CheckRange(const char* what, int value, int low, int high) {
    if (value < low || value > high) {
        return FileStatus::Fail(std::string(what) + " must lie between " + std::to_string(low) +
                                " and " + std::to_string(high) + ", not " + std::to_string(value) +
                                ".");
    }
    return FileStatus::Ok();
}

}  // namespace

TestMemoRun::~TestMemoRun() {
    Close();
}

FileStatus TestMemoRun::Open(const std::string& sourcePath, const std::string& idLogPath,
                             const std::string& memoLogPath) {
    Close();
    FileStatus status;
    Gather(status, source_.Open(sourcePath));
    Gather(status, idLog_.Open(idLogPath));
    Gather(status, memoLog_.Open(memoLogPath));
    openStatus_ = status;
    return status;
}

std::string TestMemoRun::DefaultSourcePath() {
    // The source lies in the working folder; its full path is what it opens
    // and what every message names, so a tester knows which folder was
    // searched (a program started from a desktop menu runs in the home folder).
    std::error_code error;
    const std::filesystem::path source = std::filesystem::absolute(RANDOM_SOURCE_FILE, error);
    if (error) {
        return RANDOM_SOURCE_FILE;
    }
    // UTF-8, as every path inside the program: string() would be the ANSI
    // code page on Windows, which loses every letter it lacks.
    return Utf8Of(source);
}

FileStatus TestMemoRun::OpenDefaultFiles() {
    return Open(DefaultSourcePath(), MapWindowsPath(ID_LOG_FILE), MapWindowsPath(MEMO_LOG_FILE));
}

FileStatus TestMemoRun::Prepare(const FillParameters& params) {
    if (!openStatus_) {
        return openStatus_;
    }
    if (used_) {
        return FileStatus::Fail("This run has already been prepared.");
    }
    FileStatus range;
    Gather(range, CheckRange("The number of memos", params.numMemos, MIN_NUM_MEMOS, MAX_NUM_MEMOS));
    Gather(range,
           CheckRange("The size of each memo", params.memoSize, MIN_MEMO_SIZE, MAX_MEMO_SIZE));
    Gather(range,
           CheckRange("The number of differences", params.numDiffs, MIN_NUM_DIFFS, MAX_NUM_DIFFS));
    if (!range) {
        return range;
    }
    if (TooManyCharacters(params.numMemos, params.memoSize)) {
        return FileStatus::Fail(TOO_MANY_CHARACTERS_MESSAGE);
    }
    used_ = true;

    // Fewer than CHARACTER_LIMIT characters: small enough to hold in memory,
    // and holding them means the source cannot run dry half way through.
    const long long needed = CharactersNeeded(params.numMemos, params.memoSize);
    characters_.clear();
    characters_.reserve(static_cast<std::size_t>(needed));
    while (static_cast<long long>(characters_.size()) < needed) {
        const int c = source_.Get();
        if (c == EOF) {
            break;
        }
        characters_.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    if (FileStatus read = source_.Status(); !read) {
        characters_.clear();
        return read;
    }
    if (static_cast<long long>(characters_.size()) < needed) {
        const std::size_t held = characters_.size();
        characters_.clear();
        return FileStatus::Fail(source_.Path() + ": too short: it holds " + std::to_string(held) +
                                " characters, and " + std::to_string(params.numMemos) +
                                " memos of " + std::to_string(params.memoSize) +
                                " characters need " + std::to_string(needed) + ".");
    }
    params_ = params;
    prepared_ = true;
    return FileStatus::Ok();
}

FileStatus TestMemoRun::Generate(MemoTable& table, int& count,
                                 const std::function<void(int)>& onKept) {
    if (!prepared_) {
        return FileStatus::Fail("Nothing to generate: the run has not been prepared.");
    }
    const int N = params_.numMemos;
    const int S = params_.memoSize;
    const int D = params_.numDiffs;
    if (count < 0 || count > MAX_MEMOS || KeptMemoCount(N, D) > MAX_MEMOS - count) {
        return FileStatus::Fail("The generated memos do not fit in the table.");
    }
    prepared_ = false;

    StringCharSource source(characters_);
    for (int i = 0; i < N; ++i) {
        const char* text = BuildTestMemoText(i, S, source);
        if (IsMemoLeftOut(i, N, D)) {
            continue;
        }
        const int k = count;
        const std::size_t length = std::strlen(text);
        memoLog_.Write(std::string_view(text, length));
        memoLog_.Write("\t\n");

        char* copy = new (std::nothrow) char[length + 1];
        if (copy == nullptr) {
            characters_.clear();
            return FileStatus::Fail("Out of memory after " + std::to_string(k) +
                                    " generated memos.");
        }
        std::memcpy(copy, text, length + 1);
        MemoEntry& slot = table[static_cast<std::size_t>(k)];
        slot.text.reset(copy);
        slot.id = static_cast<int16_t>(ComputeMemoId(slot.text.get()));

        idLog_.Write(IdLogLine(i, slot.id).View());

        if (onKept) {
            onKept(k);
        }
        ++count;
    }
    characters_.clear();
    return FileStatus::Ok();
}

FileStatus TestMemoRun::Close() {
    FileStatus status;
    Gather(status, idLog_.Close());
    Gather(status, memoLog_.Close());
    source_.Close();  // a read error was Prepare's to report, and reading loses nothing
    openStatus_ = FileStatus::Fail("the run's files are not open");
    characters_.clear();
    prepared_ = false;
    used_ = false;
    return status;
}
