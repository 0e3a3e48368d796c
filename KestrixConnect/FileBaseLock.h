// The suite's lock on a file base while it is updated: an advisory lock (flock) on a lock file
// beside the file itself, ".NAME.kxlock", which every update of the suite's processes takes (the
// file is replaced by a rename, so a lock on it would not outlive the first update). The lock
// file is named from the base's resolved path, its links followed, so that every name of one
// file takes one lock. Once an update has put its new file in place, the lock file holds that
// file's identity (one line), by which a reader in any process knows the base as the suite wrote
// it, whole (FileBaseWhole.h). It is opened without following a link and without waiting, only as a
// regular file (through a read-only open where it cannot be written: a file lock needs no write
// access); one the suite makes gets the base's group and, for every class of account that may
// write the base, read and write permission. It stays (holding that line, or nothing), so that
// no process locks a file another has just removed. Where no lock can be taken the update is refused, never made
// unlocked; another program that does not take the lock is met by the update's check that the
// file it replaces is still the one it read.
#pragma once

#include "PMString.h"

#include <functional>
#include <string>

class KXCOLockWait;
struct KXSQLFileIdentity;

class FileBaseLock
{
public:
    enum class State
    {
        kHeld,
        kWaitedOut, // another update held it past the wait
        kNoBase,    // the base is not there (a missing file or folder): there is nothing to lock
        kRefused,   // no lock can be taken: Why() tells why
    };

    // Waits for the lock as wait allows (looks, KXCOLockWait::LookAgain).
    FileBaseLock(const PMString& path, KXCOLockWait& wait);
    ~FileBaseLock();
    FileBaseLock(const FileBaseLock&) = delete;
    FileBaseLock& operator=(const FileBaseLock&) = delete;

    State Taken() const { return m_state; }
    // kRefused: why, the end of a sentence after "was not updated: " ("its lock file "L" is a
    // FIFO.").
    const std::string& Why() const { return m_why; }
    // kRefused because the base's folder takes no new file (read-only, full): as no new base
    // can be saved there either, this is told as a save that failed.
    bool FolderTakesNoFile() const { return m_folderTakesNoFile; }

    // While held: notes that the update has put the base at path in place, whole, as it is now
    // (where the lock file can be written; else nothing is noted).
    void NotePutInPlace(const std::string& path) const;
    // Whether the lock file of the base at resolvedPath notes the base as state (its identity
    // now): the suite's own update put it in place, whole.
    static bool NotesPutInPlace(const std::string& resolvedPath, const KXSQLFileIdentity& state);

    // The lock file of a base, from the base's resolved path: ".NAME.kxlock" beside it, NAME cut
    // (as the base's temporary names cut it) where the whole would be too long for a file name,
    // so that bases whose names share their first 247 bytes share one lock.
    static std::string LockFileOf(const std::string& resolvedPath);

private:
    int m_fd = -1;
    State m_state = State::kRefused;
    std::string m_why;
    bool m_folderTakesNoFile = false;
};

// Called (tests only) when an update first finds the lock held by another, with the lock file.
void SetFileBaseLockBusyHookForTests(std::function<void(const std::string&)> hook);
