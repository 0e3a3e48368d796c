// Ends the test program with a failure when a test that must end soon is still running after its
// limit: a regression that loops then fails the test run instead of holding it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TestWatchdog
{
public:
    TestWatchdog(std::string what, std::chrono::seconds limit) : m_what(std::move(what))
    {
        m_watch = std::thread(
            [this, limit]
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
                    return;
                std::fprintf(stderr, "FAILED: %s still running after %lld s\n", m_what.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            });
    }
    ~TestWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_watch.join();
    }
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watch;
};
