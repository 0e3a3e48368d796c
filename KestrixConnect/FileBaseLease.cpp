#include "FileBaseLease.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool& LeasesGranted()
{
    static bool granted = true;
    return granted;
}
} // namespace

void SetFileBaseLeasesForTests(bool granted)
{
    LeasesGranted() = granted;
}

FileBaseLease::FileBaseLease(const std::string& path)
{
    if (!LeasesGranted())
        return;
    // Read only, as a read lease must be; without waiting (a FIFO is refused by the read).
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info{};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    // A broken lease is asked after (F_GETLEASE), not signalled: the signal of a break is one a
    // process ignores unless it handles it, for the moment before no process is to get it.
    ::fcntl(m_fd, F_SETSIG, SIGURG);
    if (::fcntl(m_fd, F_SETLEASE, F_RDLCK) != 0)
    {
        m_state = errno == EAGAIN ? State::kBeingWritten : State::kNone;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    ::fcntl(m_fd, F_SETOWN, 0);
    m_state = State::kHeld;
    m_device = std::uint64_t(info.st_dev);
    m_inode = std::uint64_t(info.st_ino);
}

FileBaseLease::~FileBaseLease()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets the lease go: an open that waits for it goes on
}

bool FileBaseLease::Broken() const
{
    // While a break is pending the lease reads as the one the breaker can live with: none.
    return m_fd >= 0 && ::fcntl(m_fd, F_GETLEASE) != F_RDLCK;
}

bool FileBaseLease::IsOn(std::uint64_t device, std::uint64_t inode) const
{
    return m_state == State::kHeld && m_device == device && m_inode == inode;
}
