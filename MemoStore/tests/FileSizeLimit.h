// FileSizeLimit: a disk that fills up, for tests, without a disk: a limit
// on the size of every file this process writes. Shared by the store's and
// the generator's tests.
#pragma once

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>

// While it lives, no file this process writes may grow past `bytes`, and
// SIGXFSZ is ignored (as the programs ignore it), so a write past the limit
// fails with EFBIG the way one on a full disk fails with ENOSPC. Puts the
// limit and the signal's handling back when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*oldHandler_)(int);
    rlimit old_{};
};
#endif
