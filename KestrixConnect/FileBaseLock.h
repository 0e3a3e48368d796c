// The suite's lock on a file base while it is updated: an advisory lock (flock) on a lock file
// beside it, ".NAME.kxlock", which every update of the suite's processes takes (the file itself
// is replaced by a rename, so a lock on it would not outlive the first update). The lock file
// stays, empty, so that no process locks a file another has just removed. Another program that
// does not take the lock is met by the update's check that the file is still the one it read.
#pragma once

#include "PMString.h"

#include <string>

class KXCOLockWait;

class FileBaseLock
{
public:
    // Waits for the lock as wait allows (tries of a second). A folder that takes no lock file
    // (read-only, full) gives no lock and no wait: the update's own checks remain.
    FileBaseLock(const PMString& path, KXCOLockWait& wait);
    ~FileBaseLock();
    FileBaseLock(const FileBaseLock&) = delete;
    FileBaseLock& operator=(const FileBaseLock&) = delete;

    // False when another update held the lock past the wait.
    bool Held() const { return !m_waitedOut; }

    static std::string LockFileOf(const std::string& path);

private:
    int m_fd = -1;
    bool m_waitedOut = false;
};
