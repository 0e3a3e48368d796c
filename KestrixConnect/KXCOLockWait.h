// A lock another session or program holds on what a write needs, waited for once, and on the
// host's main thread only as long as the person or the script that started the write lets it (a
// progress bar with a cancel button, DorvelTaskStop.h). Either in tries of a second each (the
// server's or driver's own wait), at most ten of them: the wait is shown as one, its bar counting
// the seconds from the try that met the lock, and the statement of each try after it shows no
// wait of its own. Or in looks (at a file lock, at a file base another program writes), each
// cheap: 10 s by the clock from the first look that met the lock, the cancel and the script's
// limit looked at between the looks. A write that met the lock and gave up tries nothing more of
// the same source.
#pragma once

#include "PMString.h"

#include <chrono>

#include <memory>
#include <optional>
#include <string>

class DorvelTaskStop;

// A server's or driver's words (MySQL's and MariaDB's error 1205, "Lock wait timeout exceeded;
// try restarting transaction", also as MariaDB's ODBC driver passes it on) with advice that fits
// the suite, which holds no transaction to restart: "Lock wait timeout exceeded: another session
// holds a lock on the data; try again once it is released". Other words as they are.
std::string KXCOLockWords(std::string words);

class KXCOLockWait
{
public:
    static constexpr int kTries = 10; // of a second each: the wait of a row lock, 10 s
    static constexpr std::chrono::seconds kTryTime{1};
    static constexpr std::chrono::milliseconds kLookEvery{20};

    explicit KXCOLockWait(PMString title);
    ~KXCOLockWait();
    KXCOLockWait(const KXCOLockWait&) = delete;
    KXCOLockWait& operator=(const KXCOLockWait&) = delete;

    // After a try that met the lock: whether to try again (the wait shown from now on). False
    // once the tries are used up or the wait was cancelled, and from then on.
    bool TryAgain();
    // After a look that met the lock: waits until the next look (kLookEvery) and answers true;
    // false once kTries seconds have passed since the first call, or the wait was cancelled
    // (looked at on every call), and from then on. Its bar counts the seconds since the first
    // call.
    bool LookAgain();
    // Whether the wait ended by a cancel (or the script's limit), not by its time.
    bool Cancelled() const { return m_cancelled; }
    // The words for a wait given up: "the lock was held longer than 10 s" or "the wait for
    // the lock was cancelled".
    std::string Words() const;
    // The outcome of the write that gave the wait up: kKXCOLockWaitCancelled or kKXCORecordLocked.
    int32 Outcome() const;

private:
    PMString m_title;
    std::unique_ptr<DorvelTaskStop> m_stop;
    int m_tries = 0;
    std::optional<std::chrono::steady_clock::time_point> m_firstLook;
    bool m_over = false, m_cancelled = false;
};
