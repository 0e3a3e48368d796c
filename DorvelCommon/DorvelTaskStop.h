// Whether a long task on the host's main thread must end: the person cancelled it, or the
// script whose call started it must stop (its time or memory is up). The host tells both through
// a progress bar with a cancel button, which is shown only once the task has run for a moment,
// so that quick tasks show none. Main thread only.
#pragma once

#include "PMString.h"

#include <chrono>
#include <memory>

class RangeProgressBar;

class DorvelTaskStop
{
public:
    static constexpr std::chrono::milliseconds kShownAfter{200};
    // The bar's range in seconds, unless the task knows how long it waits at most.
    static constexpr int kBarSeconds = 60;

    // waitedBefore: how long the task waited before it was made; its bar counts on from there.
    explicit DorvelTaskStop(PMString title, std::chrono::milliseconds shownAfter = kShownAfter,
                            int barSeconds = kBarSeconds,
                            std::chrono::milliseconds waitedBefore = std::chrono::milliseconds(0));
    ~DorvelTaskStop();
    DorvelTaskStop(const DorvelTaskStop&) = delete;
    DorvelTaskStop& operator=(const DorvelTaskStop&) = delete;

    // True once the task must end (and from then on). Cheap enough for every turn of a loop:
    // the clock is read every few calls, the bar moved on once a second, so that a person (a
    // progress responder) sees it and can cancel it.
    bool MustStop();

    // The next task stop made while this one lives is part of this task (a try of a wait made of
    // tries): it shows no bar of its own, and its MustStop moves this one's bar on and answers
    // false, so that the person's cancel or the script's limit ends this task where it next looks
    // (after the try), told as its own. This stop outlives that one.
    void CoverNextTask();

private:
    using Clock = std::chrono::steady_clock;

    PMString m_title;
    std::chrono::milliseconds m_shownAfter;
    int m_barSeconds;
    Clock::time_point m_start;
    std::unique_ptr<RangeProgressBar> m_bar;
    int m_calls = 0;
    int m_secondsShown = -1;
    bool m_stopped = false;
    DorvelTaskStop* m_cover = nullptr; // the task this one is part of, whose bar shows both
};
