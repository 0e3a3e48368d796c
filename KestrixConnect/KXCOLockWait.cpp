/*
 * Paces a write's repeated attempts at a locked source and words the result. The caller calls
 * TryAgain or LookAgain after each attempt that met the lock and goes on while it answers true;
 * m_over makes a false answer final. Outcome and Words then tell a cancel from a wait that ran
 * out, so they mean something only after that.
 */
#include "KXCOLockWait.h"

#include "DorvelTaskStop.h"
#include "IKXCORemote.h"
#include "KXCOWorkerThread.h"

#include <algorithm>
#include <string_view>
#include <thread>

KXCOLockWait::KXCOLockWait(PMString title) : m_title(std::move(title))
{
}

KXCOLockWait::~KXCOLockWait() = default;

std::string KXCOLockWords(std::string words)
{
    static constexpr std::string_view kTimeOut = "Lock wait timeout exceeded";
    static constexpr std::string_view kAdvice = "; try restarting transaction";
    const std::size_t at = words.find(kTimeOut);
    // Only the advice directly after the timeout words is replaced; a prefix such as an error
    // number and any text behind it stay.
    if (at != std::string::npos &&
        words.compare(at + kTimeOut.size(), kAdvice.size(), kAdvice) == 0)
        words.replace(at + kTimeOut.size(), kAdvice.size(),
                      ": another session holds a lock on the data; try again once it is released");
    return words;
}

bool KXCOLockWait::TryAgain()
{
    if (m_over)
        return false;
    // Shown from the try that met the lock, which took a try's time.
    if (!m_stop && !KXCOOnWorkerThread())
        m_stop = std::make_unique<DorvelTaskStop>(m_title, std::chrono::milliseconds(0), kTries,
                                                  kTryTime);
    if (m_stop && m_stop->MustStop())
        m_cancelled = true;
    // The count includes the attempt just made: with kTries at 10, nine calls answer true and the
    // tenth false.
    m_over = m_cancelled || ++m_tries >= kTries;
    // The next try's statement is part of this wait: its own wait is not shown beside it.
    if (!m_over && m_stop)
        m_stop->CoverNextTask();
    return !m_over;
}

bool KXCOLockWait::LookAgain()
{
    if (m_over)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (!m_firstLook)
    {
        m_firstLook = now;
        if (!KXCOOnWorkerThread())
            m_stop = std::make_unique<DorvelTaskStop>(m_title, DorvelTaskStop::kShownAfter, kTries);
    }
    if (m_stop && m_stop->MustStop())
        m_cancelled = true;
    // Measured from the first look, so slow looks use up the time too; with 5 ms left, the sleep
    // below is 5 ms, not 20.
    const auto left = *m_firstLook + kTries * kTryTime - now;
    m_over = m_cancelled || left <= decltype(left)::zero();
    if (m_over)
        return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kLookEvery, left));
    return true;
}

int32 KXCOLockWait::Outcome() const
{
    return m_cancelled ? kKXCOLockWaitCancelled : kKXCORecordLocked;
}

std::string KXCOLockWait::Words() const
{
    return m_cancelled ? "the wait for the lock was cancelled"
                       : "the lock was held longer than " + std::to_string(kTries) + " s";
}
