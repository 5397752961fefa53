// AfxFifo: a FIFO for the tests of code that must never wait on one (a
// document or a settings file that became a FIFO). POSIX only.
//
// A thread keeps opening the FIFO's other end for writing, and closes it
// again each time a reader came: should the code under test open the FIFO
// to read after all, that open goes on at once and its reads end, so the
// test fails on what it checks instead of hanging. The destructor lets the
// thread go (opening the FIFO to read without waiting), joins it and removes
// the FIFO.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class AfxFifo {
public:
    // Makes the FIFO at path (mode 0600); Made() says whether it could.
    explicit AfxFifo(std::string path);
    ~AfxFifo();
    AfxFifo(const AfxFifo&) = delete;
    AfxFifo& operator=(const AfxFifo&) = delete;

    bool Made() const { return m_made; }
    // Whether path still names a FIFO (nothing replaced or removed it).
    bool StillThere() const;

private:
    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};
