#pragma once
// How long after its limit a stopped script may take to end in a test: stopping takes
// milliseconds of work (unwinding, tearing the heap down, the record a build is placing); a
// second leaves room for a loaded machine. The sanitizers slow that work tenfold or more
// (unwinding ten thousand try/finally frames takes about a second alone), so their builds allow
// ten (AddressSanitizer's and ThreadSanitizer's).

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace kx::test
{

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::chrono::seconds kScriptStopAllowance{10};
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr std::chrono::seconds kScriptStopAllowance{10};
#else
inline constexpr std::chrono::seconds kScriptStopAllowance{1};
#endif
#else
inline constexpr std::chrono::seconds kScriptStopAllowance{1};
#endif

// The run of a script that keeps a processor busy until it is stopped, on the clock and in the
// processor time of this process. On a machine busy with other work (CI's two cores running
// other tests) the run gets a share of a processor, and the same work after its limit takes two
// or three times as long on the clock: the time past the limit is counted at the share the run
// had, at most a whole processor, so that a free machine counts it as the clock does.
class ScriptRunClock
{
public:
    ScriptRunClock()
        : m_wallStart(std::chrono::steady_clock::now()), m_processorStart(ProcessorTime())
    {
    }

    // Ends the run: called once, right after it.
    void Stop()
    {
        m_wall = std::chrono::steady_clock::now() - m_wallStart;
        m_processor = ProcessorTime() - m_processorStart;
    }

    // The work the run did after `limit`, as time on a processor of its own.
    std::chrono::nanoseconds PastLimit(std::chrono::nanoseconds limit) const
    {
        if (m_wall <= limit)
            return std::chrono::nanoseconds(0);
        const double share = std::min(1.0, double(m_processor.count()) / double(m_wall.count()));
        return std::chrono::nanoseconds(
            std::chrono::nanoseconds::rep(double((m_wall - limit).count()) * share));
    }

    // "2950 ms on the clock, 990 ms of processor time".
    std::string Describe() const
    {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        return std::to_string(duration_cast<milliseconds>(m_wall).count()) + " ms on the clock, " +
               std::to_string(duration_cast<milliseconds>(m_processor).count()) +
               " ms of processor time";
    }

private:
    static std::chrono::nanoseconds ProcessorTime()
    {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    std::chrono::steady_clock::time_point m_wallStart;
    std::chrono::nanoseconds m_processorStart;
    std::chrono::nanoseconds m_wall{0};
    std::chrono::nanoseconds m_processor{0};
};

} // namespace kx::test
