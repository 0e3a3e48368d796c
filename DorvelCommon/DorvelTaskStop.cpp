#include "DorvelTaskStop.h"

#include "ProgressBar.h"

#include <utility>

namespace
{
// Calls between two looks at the clock: a loop's turn may take nanoseconds.
constexpr int kCallsPerLook = 16;
// The stop that the next one made is part of (main thread only).
DorvelTaskStop* coverOfNext = nullptr;
} // namespace

DorvelTaskStop::DorvelTaskStop(PMString title, std::chrono::milliseconds shownAfter, int barSeconds,
                               std::chrono::milliseconds waitedBefore)
    : m_title(std::move(title)), m_shownAfter(shownAfter), m_barSeconds(barSeconds),
      m_start(Clock::now() - waitedBefore), m_cover(std::exchange(coverOfNext, nullptr))
{
}

DorvelTaskStop::~DorvelTaskStop()
{
    if (coverOfNext == this)
        coverOfNext = nullptr;
    if (m_bar != nullptr)
        m_bar->Abort();
}

void DorvelTaskStop::CoverNextTask()
{
    coverOfNext = this;
}

bool DorvelTaskStop::MustStop()
{
    if (m_cover != nullptr)
    {
        m_cover->MustStop();
        return false;
    }
    if (m_stopped)
        return true;
    if (++m_calls % kCallsPerLook != 1 && m_bar == nullptr)
        return false;
    const auto elapsed = Clock::now() - m_start;
    if (elapsed < m_shownAfter)
        return false;
    const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    if (m_bar == nullptr)
    {
        // A task past the range keeps the bar full.
        m_bar = std::make_unique<RangeProgressBar>(m_title, 0, m_barSeconds, kTrue);
        m_secondsShown = 0;
    }
    if (seconds != m_secondsShown)
    {
        m_secondsShown = seconds;
        m_bar->SetPosition(seconds);
    }
    m_stopped = m_bar->WasCancelled() != kFalse;
    return m_stopped;
}
