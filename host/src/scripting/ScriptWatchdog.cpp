/*
 * Turns deadlines into flags. A DeadlineWatch puts its address into one process-wide list when
 * constructed and takes it out when destroyed. A background thread walks that list, sets the flags
 * that are due and waits for the next deadline, giving up the mutex only while it waits.
 */
#include "scripting/ScriptWatchdog.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kx {

namespace {

using Clock = std::chrono::steady_clock;

// Started with the first watch and joined at exit. It sleeps until the earliest deadline not yet
// passed; a new watch wakes it to sleep again until the new earliest.
class Watchdog {
public:
    static Watchdog& Instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    void Add(const DeadlineWatch& watch)
    {
        std::lock_guard lock(m_mutex);
        m_watches.push_back(&watch);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Loop(); });
        m_wake.notify_one();
    }

    // The loop holds the same mutex while it uses a watch, so once this returns the thread no
    // longer touches the watch or its flag.
    void Remove(const DeadlineWatch& watch)
    {
        std::lock_guard lock(m_mutex);
        m_watches.erase(std::remove(m_watches.begin(), m_watches.end(), &watch), m_watches.end());
    }

    ~Watchdog()
    {
        {
            // Without the mutex the change could fall between the loop's test and its wait, the
            // wake would be lost and the join would hang.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Watchdog() = default;

    void Loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            const Clock::time_point now = Clock::now();
            // With now at 100 ms and deadlines at 90, 130 and 250, the first flag is set and next
            // becomes 130. If max remains, nothing is pending and the wait has no timeout.
            Clock::time_point next = Clock::time_point::max();
            for (const DeadlineWatch* watch : m_watches) {
                if (watch->Deadline() <= now)
                    watch->Flag().store(true, std::memory_order_relaxed);
                else
                    next = std::min(next, watch->Deadline());
            }
            if (next == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<const DeadlineWatch*> m_watches;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

DeadlineWatch::DeadlineWatch(Clock::time_point deadline, std::atomic<bool>& flag)
    : m_deadline(deadline), m_flag(flag)
{
    Watchdog::Instance().Add(*this);
}

DeadlineWatch::~DeadlineWatch()
{
    Watchdog::Instance().Remove(*this);
}

} // namespace kx
