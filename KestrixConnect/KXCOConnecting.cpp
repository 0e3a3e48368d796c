#include "KXCOConnecting.h"

#include "DorvelKeepLoaded.h"
#include "DorvelTaskStop.h"
#include "KXCOWorkerThread.h"
#include "LeftThreads.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

KXCOConnectionLimits limits;

// How many left threads run; asked at the library's unload too, so it takes no allocation.
std::atomic<int> leftRunning{0};

struct Attempt
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool left = false;
    bool connecting = false;
};

// What left threads tell their end by, and the one left thread per source. Made when the first
// wait is left and never destroyed: a left thread may end while the process ends (the library
// stays loaded then).
struct LeftConnections
{
    std::mutex mutex;
    std::condition_variable none;
    std::map<std::string, std::shared_ptr<Attempt>> bySource;
};
LeftConnections& Left()
{
    static auto* left = new LeftConnections;
    return *left;
}

// A left thread runs this library's code until its driver returns, which may be after the host
// has unloaded the plug-in: its code stays.
void KeepCodeLoaded()
{
    static const bool kept = []
    {
        DorvelKeepLibraryLoaded(reinterpret_cast<const void*>(&KeepCodeLoaded));
        return true;
    }();
    (void)kept;
}

// How often the main thread looks at the person and the script while it waits.
constexpr std::chrono::milliseconds kLookEvery{50};
// The bytes of an answer that move its wait on as a row does, however they come.
constexpr std::uint64_t kBytesAMove = 1024;
// What comes in at least this many bytes a TCP segment (since the wait last looked) is a piece
// of the answer as a row comes, and moves the wait on: the smallest row is a packet of five bytes
// (its four-byte header and a column's length), where a drip comes a byte a segment.
constexpr std::uint64_t kRowPieceBytes = 5;

// Whether what came in between looked and now came in pieces of a row's size.
bool CameInRowPieces(const KXCOReceived& looked, const KXCOReceived& now)
{
    return now.bytes > looked.bytes && now.segments > looked.segments &&
           now.bytes - looked.bytes >= kRowPieceBytes * (now.segments - looked.segments);
}

std::string Duration(std::chrono::milliseconds time)
{
    const auto milliseconds = time.count();
    return milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                    : std::to_string(milliseconds) + " ms";
}

// Waits until attempt is done, its time is up (deadline, moved on by progress) or stop says so;
// moved receives when the work last moved on.
KXCOConnecting WaitFor(Attempt& attempt, std::unique_lock<std::mutex>& lock, const KXCOWait& wait,
                       Clock::time_point deadline, std::optional<DorvelTaskStop>& stop,
                       Clock::time_point& moved)
{
    unsigned long seen = wait.progress ? wait.progress->load() : 0;
    std::uint64_t packets = wait.packets ? wait.packets() : 0;
    KXCOReceived looked = wait.received ? wait.received() : KXCOReceived();
    std::uint64_t bytesMoved = looked.bytes;
    while (!attempt.done)
    {
        const auto now = Clock::now();
        if (wait.progress != nullptr)
            if (const unsigned long count = wait.progress->load(); count != seen)
            {
                seen = count;
                moved = now;
                deadline = now + wait.limit;
            }
        if (wait.packets)
            if (const std::uint64_t count = wait.packets(); count != packets)
            {
                packets = count;
                moved = now;
                deadline = now + wait.limit;
            }
        if (wait.received)
        {
            const KXCOReceived received = wait.received();
            if (CameInRowPieces(looked, received) || received.bytes >= bytesMoved + kBytesAMove)
            {
                bytesMoved = received.bytes;
                moved = now;
                deadline = now + wait.limit;
            }
            looked = received;
        }
        if (now >= deadline)
            return KXCOConnecting::kTimedOut;
        attempt.ended.wait_until(lock, std::min(deadline, now + kLookEvery));
        if (attempt.done || !stop)
            continue;
        lock.unlock();
        const bool stopped = stop->MustStop();
        lock.lock();
        if (stopped && !attempt.done)
            return KXCOConnecting::kStopped;
    }
    return KXCOConnecting::kEnded;
}

// The left thread of source still running, if any.
std::shared_ptr<Attempt> PendingOf(const std::string& source)
{
    // Their registry is made by the first left thread only (it is never freed).
    if (source.empty() || leftRunning.load() == 0)
        return nullptr;
    LeftConnections& left = Left();
    std::lock_guard guard(left.mutex);
    const auto found = left.bySource.find(source);
    return found != left.bySource.end() ? found->second : nullptr;
}

// The build's or pass's memory of the sources that ran into the deadline: made, read and changed
// on the main thread. A worker thread never looks at it; the count is atomic all the same, so
// that a thread asking whether a memory lives reads no value the main thread is writing.
std::atomic<int> memories{0};
std::map<std::string, std::string>& RanIntoDeadlineSources()
{
    static std::map<std::string, std::string> sources;
    return sources;
}

} // namespace

void SetKXCOConnectionLimits(const KXCOConnectionLimits& newLimits)
{
    limits = newLimits;
}

KXCOConnectionLimits GetKXCOConnectionLimits()
{
    return limits;
}

unsigned int DriverConnectSeconds()
{
    return unsigned(std::max<long long>(1, limits.connect.count() / 1000 - 1));
}

unsigned int DriverAnswerSeconds()
{
    return unsigned(std::max<long long>(1, (limits.answer.count() * 3 / 2 + 999) / 1000));
}

unsigned int DriverLockWaitSeconds()
{
    return unsigned(std::max<long long>(1, limits.answer.count() / 1000 - 2));
}

KXCOWaited RunLeavably(std::function<void()> work, const KXCOWait& wait)
{
    const auto start = Clock::now();
    auto moved = start;
    const auto waited = [start, &moved](KXCOConnecting outcome) -> KXCOWaited
    {
        const auto now = Clock::now();
        using std::chrono::duration_cast, std::chrono::milliseconds;
        return {outcome, duration_cast<milliseconds>(now - start),
                duration_cast<milliseconds>(now - moved)};
    };
    std::optional<DorvelTaskStop> stop;
    if (!KXCOOnWorkerThread())
        stop.emplace(wait.title);
    // A source keeps at most one left thread: the one still running is waited for first.
    if (const std::shared_ptr<Attempt> pending = PendingOf(wait.source))
    {
        std::unique_lock lock(pending->mutex);
        const KXCOWait before{wait.title, wait.source, wait.limit};
        const KXCOConnecting outcome =
            WaitFor(*pending, lock, before, start + wait.limit, stop, moved);
        if (outcome == KXCOConnecting::kTimedOut && !pending->connecting)
            return waited(KXCOConnecting::kEarlierStillRunning);
        if (outcome != KXCOConnecting::kEnded)
            return waited(outcome);
        moved = Clock::now();
    }
    auto attempt = std::make_shared<Attempt>();
    attempt->connecting = wait.connecting;
    std::thread worker(
        [attempt, source = wait.source, work = std::move(work)]() mutable
        {
            work();
            work = nullptr; // a left wait's state is let go here
            std::lock_guard lock(attempt->mutex);
            attempt->done = true;
            attempt->ended.notify_all();
            if (attempt->left)
            {
                LeftConnections& left = Left();
                std::lock_guard count(left.mutex);
                if (const auto found = left.bySource.find(source);
                    found != left.bySource.end() && found->second == attempt)
                    left.bySource.erase(found);
                if (--leftRunning == 0)
                    left.none.notify_all();
                kx::LeftThreadEnded();
            }
        });
    std::unique_lock lock(attempt->mutex);
    const KXCOConnecting outcome = WaitFor(*attempt, lock, wait, start + wait.limit, stop, moved);
    if (outcome == KXCOConnecting::kEnded)
    {
        lock.unlock();
        worker.join();
        return waited(outcome);
    }
    attempt->left = true;
    {
        LeftConnections& left = Left();
        std::lock_guard count(left.mutex);
        ++leftRunning;
        kx::LeftThreadStarted();
        if (!wait.source.empty())
            left.bySource[wait.source] = attempt;
    }
    lock.unlock();
    KeepCodeLoaded();
    worker.detach();
    const KXCOWaited result = waited(outcome);
    // The end waits on its own (its bar is not shown inside this one's).
    stop.reset();
    if (wait.end)
        wait.end();
    return result;
}

std::string EndLeavably(std::function<std::string()> end, const PMString& title)
{
    auto why = std::make_shared<std::string>();
    // No source: it is not one of the statements a source keeps at most one of.
    const KXCOWait wait{title, std::string(), limits.connect};
    const KXCOWaited waited = RunLeavably([why, end = std::move(end)] { *why = end(); }, wait);
    if (waited.outcome == KXCOConnecting::kEnded)
        return *why;
    if (waited.outcome == KXCOConnecting::kTimedOut)
        return "it was not ended within " + Duration(limits.connect);
    return "its end was cancelled";
}

KXCOConnecting ConnectLeavably(std::function<void()> connect, const PMString& title,
                               const std::string& source, std::chrono::milliseconds* took)
{
    KXCOWait wait{title, source, limits.connect};
    wait.connecting = true;
    const KXCOWaited waited = RunLeavably(std::move(connect), wait);
    if (took != nullptr)
        *took = waited.took;
    return waited.outcome;
}

namespace
{
const char* const kEarlierStillRunningWords =
    "a statement left earlier at the deadline is still running";
} // namespace

std::string LeftConnectionWords(KXCOConnecting outcome)
{
    if (outcome == KXCOConnecting::kTimedOut)
        return "the connection was not made within " + Duration(limits.connect);
    if (outcome == KXCOConnecting::kStopped)
        return "the connection was cancelled";
    if (outcome == KXCOConnecting::kEarlierStillRunning)
        return kEarlierStillRunningWords;
    return std::string();
}

std::string LeftSessionReadWords(KXCOConnecting outcome)
{
    if (outcome == KXCOConnecting::kTimedOut)
        return "the connection was made, but its session was not read from the server's process "
               "list within " +
               Duration(limits.connect);
    return LeftConnectionWords(outcome);
}

std::string LeftStatementWords(KXCOConnecting outcome)
{
    if (outcome == KXCOConnecting::kTimedOut)
        return "no new row within " + Duration(limits.answer);
    if (outcome == KXCOConnecting::kStopped)
        return "the wait for its answer was cancelled";
    if (outcome == KXCOConnecting::kEarlierStillRunning)
        return kEarlierStillRunningWords;
    return std::string();
}

bool RanIntoDeadline(std::chrono::milliseconds waited, std::chrono::milliseconds limit)
{
    // A connection's driver is given a second less (DriverConnectSeconds): what fails in its last
    // quarter second ran into it. A statement's driver is given longer: what fails there is the
    // server's own limit.
    return waited >=
           std::max(std::chrono::milliseconds(0), limit - std::chrono::milliseconds(1250));
}

KXCODeadlineMemory::KXCODeadlineMemory()
{
    ++memories;
}

KXCODeadlineMemory::~KXCODeadlineMemory()
{
    if (--memories == 0)
        RanIntoDeadlineSources().clear();
}

void NoteSourceRanIntoDeadline(const std::string& source, const std::string& words)
{
    if (KXCOOnWorkerThread() || memories.load() == 0 || source.empty())
        return;
    RanIntoDeadlineSources().try_emplace(source, words);
}

std::optional<std::string> SourceRanIntoDeadline(const std::string& source)
{
    if (KXCOOnWorkerThread() || memories.load() == 0)
        return std::nullopt;
    const auto found = RanIntoDeadlineSources().find(source);
    if (found == RanIntoDeadlineSources().end())
        return std::nullopt;
    return found->second;
}

int LeftConnectionsRunning()
{
    return leftRunning.load();
}

void WaitForLeftConnections()
{
    if (leftRunning.load() == 0)
        return;
    LeftConnections& left = Left();
    std::unique_lock count(left.mutex);
    left.none.wait(count, [] { return leftRunning.load() == 0; });
}
