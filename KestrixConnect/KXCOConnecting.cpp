#include "KXCOConnecting.h"

#include "DorvelTaskStop.h"
#include "KXCOWorkerThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace
{

KXCOConnectionLimits limits;

// How many left connections' threads run; asked at the library's unload too, so it takes no
// allocation.
std::atomic<int> leftRunning{0};

// What their threads tell their end by. Made when the first connection is left and never
// destroyed: a left thread may end while the process ends (the library stays loaded then).
struct LeftConnections
{
    std::mutex mutex;
    std::condition_variable none;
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
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&KeepCodeLoaded), &info) != 0 &&
            info.dli_fname != nullptr)
            dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return true;
    }();
    (void)kept;
}

struct Attempt
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool left = false;
};

// How often the main thread looks at the person and the script while it waits.
constexpr std::chrono::milliseconds kLookEvery{50};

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
    return unsigned(std::max<long long>(1, (limits.answer.count() + 999) / 1000));
}

KXCOConnecting ConnectLeavably(std::function<void()> connect, const PMString& title)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limits.connect;
    auto attempt = std::make_shared<Attempt>();
    std::thread worker(
        [attempt, connect = std::move(connect)]() mutable
        {
            connect();
            connect = nullptr; // a left connection is let go here
            std::lock_guard lock(attempt->mutex);
            attempt->done = true;
            attempt->ended.notify_all();
            if (attempt->left)
            {
                LeftConnections& left = Left();
                std::lock_guard count(left.mutex);
                if (--leftRunning == 0)
                    left.none.notify_all();
            }
        });
    std::optional<DorvelTaskStop> stop;
    if (!KXCOOnWorkerThread())
        stop.emplace(title);
    KXCOConnecting outcome = KXCOConnecting::kEnded;
    std::unique_lock lock(attempt->mutex);
    while (!attempt->done)
    {
        const auto now = Clock::now();
        if (now >= deadline)
        {
            outcome = KXCOConnecting::kTimedOut;
            break;
        }
        attempt->ended.wait_until(lock, std::min(deadline, now + kLookEvery));
        if (attempt->done || !stop)
            continue;
        lock.unlock();
        const bool stopped = stop->MustStop();
        lock.lock();
        if (stopped && !attempt->done)
        {
            outcome = KXCOConnecting::kStopped;
            break;
        }
    }
    if (attempt->done)
    {
        lock.unlock();
        worker.join();
        return KXCOConnecting::kEnded;
    }
    attempt->left = true;
    {
        LeftConnections& left = Left();
        std::lock_guard count(left.mutex);
        ++leftRunning;
    }
    lock.unlock();
    KeepCodeLoaded();
    worker.detach();
    return outcome;
}

std::string LeftConnectionWords(KXCOConnecting outcome)
{
    if (outcome == KXCOConnecting::kTimedOut)
    {
        const auto milliseconds = limits.connect.count();
        return "the connection was not made within " +
               (milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                         : std::to_string(milliseconds) + " ms");
    }
    if (outcome == KXCOConnecting::kStopped)
        return "the connection was cancelled";
    return std::string();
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
