#pragma once
// The clock behind the script runs' time limits: one thread for the process raises a run's flag
// when its deadline passes. The engine looks at the limit very often (after every native call,
// every few steps of the regular-expression matcher, at each element an Array built-in
// touches); reading a flag there costs next to nothing, reading the clock would not.

#include <atomic>
#include <chrono>

namespace kx {

// While it lives, `flag` is set once `deadline` has passed (it may already have).
class DeadlineWatch {
public:
    DeadlineWatch(std::chrono::steady_clock::time_point deadline, std::atomic<bool>& flag);
    ~DeadlineWatch();
    DeadlineWatch(const DeadlineWatch&) = delete;
    DeadlineWatch& operator=(const DeadlineWatch&) = delete;

    std::chrono::steady_clock::time_point Deadline() const { return m_deadline; }
    std::atomic<bool>& Flag() const { return m_flag; }

private:
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool>& m_flag;
};

} // namespace kx
