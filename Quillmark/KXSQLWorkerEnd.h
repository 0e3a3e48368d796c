// The host's end and the refresh's workers: a worker told to stop ends at its next record (a
// statement of milliseconds, on a loaded machine most of a second); one held by a source that
// does not answer could hold the end as long as its driver waits. The end waits for the first,
// briefly, so that what the worker holds of the host is let go before the host's end; the second
// is left to end by itself.
#pragma once

#include <chrono>
#include <thread>

inline constexpr std::chrono::milliseconds kWorkerEndWait{2000};

// Waits until ended() or until the time is up; whether ended() came.
template <class Ended>
bool WaitBrieflyForWorker(Ended ended, std::chrono::steady_clock::time_point until)
{
    while (!ended())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
