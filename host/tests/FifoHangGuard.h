// A guard for tests that hand a FIFO to code that must not wait on it: when the code under test is
// still inside after the limit, the guard opens each FIFO's write end and closes it again, so a
// reader blocked in open() or read() gets end-of-file and the test fails instead of hanging.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class FifoHangGuard
{
public:
    explicit FifoHangGuard(std::vector<std::string> fifos,
                           std::chrono::seconds limit = std::chrono::seconds(20))
        : m_fifos(std::move(fifos)), m_limit(limit)
    {
        for (const std::string& fifo : m_fifos)
            ::mkfifo(fifo.c_str(), 0600);
        m_watch = std::thread([this] { Watch(); });
    }
    ~FifoHangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_watch.join();
    }
    FifoHangGuard(const FifoHangGuard&) = delete;
    FifoHangGuard& operator=(const FifoHangGuard&) = delete;

    // True once a reader was found waiting on one of the FIFOs.
    bool Fired() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, m_limit, [this] { return m_done; }))
            for (const std::string& fifo : m_fifos)
            {
                // Opening the write end without blocking succeeds only while a reader waits.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                {
                    ::close(fd);
                    m_fired = true;
                }
            }
    }

    std::vector<std::string> m_fifos;
    std::chrono::seconds m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_watch;
};
