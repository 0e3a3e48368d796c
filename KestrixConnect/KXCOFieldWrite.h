// What one write of a field came to, as each back end answers it for
// IKXCORemote::UpdateRecordField (the outcome codes are IKXCORemote.h's) and for the older
// SendUpdateBaseFieldWithInfo, which shows the reason in the alert its back end always showed.
#pragma once

#include "IKXCORemote.h"
#include "PMString.h"

#include <functional>
#include <utility>
#include <vector>

struct KXCOWriteResult
{
    KXCOWriteResult(int32 outcome_ = 0, PMString reason_ = {}, PMString alert_ = {})
        : outcome(outcome_), reason(std::move(reason_)), alert(std::move(alert_))
    {
    }

    int32 outcome = 0; // kKXCOWritten, or why not (IKXCORemote.h)
    PMString reason;   // unless written: one sentence for the user, the back end's own words
    PMString alert;    // the older operation's alert, where it is not the reason
};

// Each edit from `from` on, not yet answered, gets outcome and reason.
inline void TellTheRest(std::vector<KXCOFieldEdit>& edits, std::size_t from, int32 outcome,
                        const PMString& reason)
{
    for (std::size_t i = from; i < edits.size(); ++i)
    {
        edits[i].outcome = outcome;
        edits[i].reason = reason;
    }
}

// A record's lock held past the wait refuses that record's edits only: the source's other records
// are still tried, each without a wait of its own (the one wait was spent: the session's own lock
// waits are none from then on, given back as they were when the edits end). A second lock (a
// table's, or many records') ends the source's edits (TellTheRestAfter).
class OneRecordLocked
{
public:
    // runOnSession runs a statement on the session of the edits (a MariaDB or MySQL server's);
    // none for a source whose lock is no server session's.
    explicit OneRecordLocked(std::function<void(const char*)> runOnSession = {})
        : m_runOnSession(std::move(runOnSession))
    {
    }
    ~OneRecordLocked()
    {
        if (m_met && m_runOnSession)
            m_runOnSession("SET SESSION lock_wait_timeout = @kx_lock_wait,"
                           " innodb_lock_wait_timeout = @kx_innodb_lock_wait");
    }
    OneRecordLocked(const OneRecordLocked&) = delete;
    OneRecordLocked& operator=(const OneRecordLocked&) = delete;

    // Whether edit is of the record whose lock was met: then told not tried.
    bool Holds(KXCOFieldEdit& edit) const
    {
        if (!m_met || edit.key != m_key)
            return false;
        edit.outcome = kKXCONotTried;
        edit.reason = PMString();
        return true;
    }
    // After edit ended its source's edits: whether it was the first lock held past the wait,
    // which ends its record's edits only.
    bool TakesFirst(const KXCOFieldEdit& edit)
    {
        if (m_met || edit.outcome != kKXCORecordLocked)
            return false;
        m_met = true;
        m_key = edit.key;
        if (m_runOnSession)
            m_runOnSession("SET @kx_lock_wait = @@session.lock_wait_timeout,"
                           " @kx_innodb_lock_wait = @@session.innodb_lock_wait_timeout,"
                           " SESSION lock_wait_timeout = 0, innodb_lock_wait_timeout = 0");
        return true;
    }

private:
    std::function<void(const char*)> m_runOnSession;
    bool m_met = false;
    PMString m_key;
};

// The edits after edits[ended], which ended the source's edits: not tried after a lock held past
// the wait (or a cancelled wait); not tried after a connection lost under a statement (lost),
// whatever became of that edit, with the reason naming that edit and the loss (lostWords); else
// as that edit (a source gone, or refusing every write).
inline void TellTheRestAfter(std::vector<KXCOFieldEdit>& edits, std::size_t ended, bool lost,
                             const PMString& lostWords)
{
    const KXCOFieldEdit& edit = edits[ended];
    if (edit.outcome == kKXCORecordLocked || edit.outcome == kKXCOLockWaitCancelled)
        TellTheRest(edits, ended + 1, kKXCONotTried, PMString());
    else if (lost)
        TellTheRest(edits, ended + 1, kKXCONotTried,
                    PMString("the answer to the edit of the record \"" +
                             edit.key.GetUTF8String() + "\", field \"" +
                             edit.field.GetUTF8String() + "\" before it was lost (" +
                             lostWords.GetUTF8String() + ")"));
    else
        TellTheRest(edits, ended + 1, edit.outcome, PMString(edit.reason));
}
