#include "KXCOLockWait.h"

#include "DorvelTaskStop.h"
#include "IKXCORemote.h"
#include "KXCOWorkerThread.h"

KXCOLockWait::KXCOLockWait(PMString title) : m_title(std::move(title)) {}

KXCOLockWait::~KXCOLockWait() = default;

bool KXCOLockWait::TryAgain()
{
    if (m_over)
        return false;
    if (!m_stop && !KXCOOnWorkerThread())
        m_stop = std::make_unique<DorvelTaskStop>(m_title, std::chrono::milliseconds(0), kTries);
    if (m_stop && m_stop->MustStop())
        m_cancelled = true;
    m_over = m_cancelled || ++m_tries >= kTries;
    return !m_over;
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
