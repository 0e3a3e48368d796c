#include "FileBaseLock.h"

#include "KXCOLockWait.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{
// How often a lock another update holds is looked at within a try of a second.
constexpr auto kLookEvery = std::chrono::milliseconds(20);
constexpr int kLooksPerTry = 50;
} // namespace

std::string FileBaseLock::LockFileOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".kxlock";
}

FileBaseLock::FileBaseLock(const PMString& path, KXCOLockWait& wait)
{
    const std::string lockFile = LockFileOf(path.GetUTF8String());
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Another user's lock file may be read-only for this one: flock takes any descriptor.
    if (m_fd < 0)
        m_fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    for (;;)
    {
        for (int look = 0; look < kLooksPerTry; ++look)
        {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            std::this_thread::sleep_for(kLookEvery);
        }
        if (!wait.TryAgain())
            break;
    }
    m_waitedOut = true;
    ::close(m_fd);
    m_fd = -1;
}

FileBaseLock::~FileBaseLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor lets the lock go
}
