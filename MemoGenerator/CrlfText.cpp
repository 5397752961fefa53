/*
 * Reads and writes text files whose lines end in CR LF, each through a buffer of its own. The
 * reader fills its buffer with fread and turns each CR LF pair into one '\n', leaving a lone CR as
 * it is. The writer gathers text in a pending buffer, turning each '\n' into CR LF, and hands that
 * buffer to the file when it fills or on Flush. Both open through OpenGuarded and keep a failure
 * with its path for Status, Flush and Close to report later. Close returns that status and then
 * clears it, so a reopened object starts clean.
 */
#include "CrlfText.h"

#include "GuardedOpen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

// ---------------------------------------------------------------- CrlfReader

CrlfReader::~CrlfReader() {
    Close();
}

FileStatus CrlfReader::Open(const std::string& path) {
    // Closing first releases any earlier file and forgets its read error before the new path is
    // used.
    Close();
    path_ = path;
    readError_ = 0;
    atEnd_ = false;
    next_ = end_ = 0;
    return OpenGuarded(path, OpenFor::Reading, file_);
}

int CrlfReader::Peek() {
    if (next_ == end_) {
        // atEnd_ stops further freads after end of file or an error, so once EOF is given every
        // later call gives EOF too.
        if (file_ == nullptr || atEnd_) {
            return EOF;
        }
        errno = 0;
        end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        next_ = 0;
        if (end_ == 0) {
            if (std::ferror(file_) != 0) {
                // errno is cleared beforehand so a stale value is not reported; EIO stands in when
                // ferror is set but errno is not.
                readError_ = errno != 0 ? errno : EIO;
            }
            atEnd_ = true;
            return EOF;
        }
    }
    return buffer_[next_];
}

int CrlfReader::Get() {
    const int c = Peek();
    if (c == EOF) {
        return EOF;
    }
    ++next_;
    // Peek refills the buffer when next_ reaches end_, so a pair split across two reads is still
    // joined: "a\r\nb" gives 'a', '\n', 'b', while "a\rb" gives 'a', '\r', 'b'.
    if (c == '\r' && Peek() == '\n') {
        ++next_;
        return '\n';
    }
    return c;
}

FileStatus CrlfReader::Status() const {
    if (readError_ != 0) {
        return FileStatus::Fail(FileFailure(path_, "cannot read", readError_));
    }
    return FileStatus::Ok();
}

FileStatus CrlfReader::Close() {
    FileStatus status = Status();
    if (file_ != nullptr) {
        std::fclose(file_);  // nothing was written, so nothing can be lost here
        file_ = nullptr;
    }
    next_ = end_ = 0;
    readError_ = 0;
    atEnd_ = false;
    return status;
}

// ---------------------------------------------------------------- CrlfWriter

CrlfWriter::~CrlfWriter() {
    Close();
}

FileStatus CrlfWriter::Open(const std::string& path) {
    Close();
    path_ = path;
    failure_.clear();
    used_ = 0;
    return OpenGuarded(path, OpenFor::Writing, file_);
}

void CrlfWriter::Remember(const char* what, int error) {
    // Only the first failure is kept, so later ones cannot hide its cause.
    if (failure_.empty()) {
        failure_ = FileFailure(path_, what, error != 0 ? error : EIO);
    }
}

bool CrlfWriter::Drain() {
    const std::size_t size = used_;
    // used_ is reset before writing, so the bytes of a failed write are dropped, and failure_ then
    // blocks any further Write.
    used_ = 0;
    if (size == 0) {
        return true;
    }
    errno = 0;
    if (std::fwrite(pending_.data(), 1, size, file_) != size) {
        Remember("cannot write", errno);
        return false;
    }
    return true;
}

bool CrlfWriter::Write(std::string_view text) {
    if (file_ == nullptr || !failure_.empty()) {
        return false;
    }
    // The runs between line feeds are copied whole; each line feed becomes
    // CR LF.
    while (!text.empty()) {
        const void* feed = std::memchr(text.data(), '\n', text.size());
        const std::size_t run =
            feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data())
                 : text.size();
        // The copy is capped at the room left: with an 8-byte buffer holding 5 bytes and text
        // "abcdef\n", run is 6 and n is 3, so the buffer drains and the loop goes on with "def\n".
        const std::size_t n = std::min(run, pending_.size() - used_);
        std::memcpy(pending_.data() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
        // CR LF needs two free bytes; otherwise the buffer drains first and the next pass, with
        // run 0, adds the pair.
        if (n < run || (feed && pending_.size() - used_ < 2)) {
            // The buffer is full: hand it over and go on with the rest.
            if (!Drain()) return false;
            continue;
        }
        if (feed) {
            pending_[used_++] = '\r';
            pending_[used_++] = '\n';
            text.remove_prefix(1);
        }
    }
    return true;
}

FileStatus CrlfWriter::Status() const {
    if (!failure_.empty()) {
        return FileStatus::Fail(failure_);
    }
    return FileStatus::Ok();
}

FileStatus CrlfWriter::Flush() {
    if (file_ != nullptr && failure_.empty() && Drain()) {
        errno = 0;
        if (std::fflush(file_) != 0) {
            Remember("cannot write", errno);
        }
    }
    return Status();
}

FileStatus CrlfWriter::Close() {
    if (file_ == nullptr) {
        return Status();
    }
    // Any failure in Flush is recorded in failure_, which Status reads back below.
    Flush();
    errno = 0;
    if (std::fclose(file_) != 0) {
        Remember("cannot close", errno);
    }
    file_ = nullptr;
    used_ = 0;
    FileStatus status = Status();
    failure_.clear();
    return status;
}
