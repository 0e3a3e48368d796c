// A lease on a file base while an update reads and replaces it (Linux's read lease, F_SETLEASE):
// the system grants none while any process has the file open for writing, and holds up another
// process's open of it for writing (or its truncation) until the lease is let go, the lease
// meanwhile broken. An update that holds one so knows that nobody was writing the file when it
// read it and, asking again before it puts its new file in place, that nobody has begun since;
// a program saving the base in place waits for the update and then writes its whole save.
// A lease needs the file's owner (or the CAP_LEASE capability) and a file system that grants
// leases (NFS does not); where none can be had, the update goes by the file's time and size.
#pragma once

#include <cstdint>
#include <string>

class FileBaseLease
{
public:
    enum class State
    {
        kHeld,
        kBeingWritten, // a process has the file open for writing
        kNone,         // none can be had here (another account's file, NFS): Broken() is false
    };

    // A lease on the file at path (UTF-8, its links followed).
    explicit FileBaseLease(const std::string& path);
    ~FileBaseLease();
    FileBaseLease(const FileBaseLease&) = delete;
    FileBaseLease& operator=(const FileBaseLease&) = delete;

    State Taken() const { return m_state; }
    // Whether a process has opened the file for writing or truncated it since the lease was taken
    // (it waits until this object goes).
    bool Broken() const;
    // Whether the lease is one on the file of device and inode (not on one put at the path since).
    bool IsOn(std::uint64_t device, std::uint64_t inode) const;

private:
    int m_fd = -1;
    State m_state = State::kNone;
    std::uint64_t m_device = 0, m_inode = 0;
};

// Tests only: false makes every lease one that cannot be had (kNone), as on a file system that
// grants none.
void SetFileBaseLeasesForTests(bool granted);
