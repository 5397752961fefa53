#include "AfxFifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

AfxFifo::AfxFifo(std::string path) : m_path(std::move(path)) {
    m_made = mkfifo(m_path.c_str(), 0600) == 0;
    if (!m_made) return;
    m_writer = std::thread([this] {
        while (!m_stop.load()) {
            // Waits until a reader comes, then lets it read to the end at once.
            const int fd = open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            close(fd);
        }
    });
}

AfxFifo::~AfxFifo() {
    if (!m_made) return;
    m_stop.store(true);
    // The writer waits in open for a reader; this one never waits itself.
    const int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    m_writer.join();
    if (fd >= 0) close(fd);
    unlink(m_path.c_str());
}

bool AfxFifo::StillThere() const {
    struct stat info {};
    return lstat(m_path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}
