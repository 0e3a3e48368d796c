#include "FileBaseLock.h"

#include "FileUtils.h"
#include "KXCOLockWait.h"
#include "KXSQLFileIdentity.h"

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
// Opens of a lock file that another process removed in between, tried again.
constexpr int kOpenAttempts = 3;

std::function<void(const std::string&)>& BusyHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::string QuotedLockFile(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string WhatTheLockFileIs(const std::string& lockFile, mode_t mode)
{
    const char* is = S_ISLNK(mode)    ? "is a symbolic link"
                     : S_ISFIFO(mode) ? "is a FIFO"
                     : S_ISDIR(mode)  ? "is a folder"
                                      : "is not a regular file";
    return "its lock file " + QuotedLockFile(lockFile) + " " + is + ".";
}

std::string LockFileCannotBe(const std::string& lockFile, const char* what, int error)
{
    return "its lock file " + QuotedLockFile(lockFile) + " cannot be " + what + " (" +
           std::strerror(error) + ").";
}

// Read and write for each class of account that may write the base, read for those that may
// read it.
mode_t LockModeOf(mode_t baseMode)
{
    const mode_t mode = baseMode & 0666;
    return mode | ((mode & 0222) << 1);
}
} // namespace

void SetFileBaseLockBusyHookForTests(std::function<void(const std::string&)> hook)
{
    BusyHook() = std::move(hook);
}

std::string FileBaseLock::LockFileOf(const std::string& resolvedPath)
{
    const std::size_t slash = resolvedPath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : resolvedPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? resolvedPath : resolvedPath.substr(slash + 1);
    // Shortened as the base's temporary is, so that a base of a long name has one too; a name
    // that fits keeps the lock file it always had.
    return folder + "." + FileUtils::NameStartThatFits(name, 8) + ".kxlock";
}

FileBaseLock::FileBaseLock(const PMString& path, KXCOLockWait& wait)
{
    const std::string given = path.GetUTF8String();
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(given.c_str(), nullptr),
                                                               &std::free);
    struct stat base{};
    if (resolved == nullptr || ::stat(resolved.get(), &base) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            m_state = State::kNoBase;
        else
            m_why = std::string("its path cannot be followed to its file (") + std::strerror(errno) + ").";
        return;
    }
    const std::string lockFile = LockFileOf(resolved.get());
    for (int attempt = 0; attempt < kOpenAttempts && m_fd < 0 && m_why.empty(); ++attempt)
    {
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                      0600);
        if (m_fd >= 0)
        {
            // Set here, not through the umask: every account that may write the base takes it.
            if (base.st_gid != ::getegid())
                (void)!::fchown(m_fd, uid_t(-1), base.st_gid); // where this account may
            ::fchmod(m_fd, LockModeOf(base.st_mode));
            break;
        }
        if (errno != EEXIST)
        {
            m_why = LockFileCannotBe(lockFile, "made", errno);
            m_folderTakesNoFile = true;
            break;
        }
        struct stat info{};
        if (::lstat(lockFile.c_str(), &info) != 0)
        {
            if (errno != ENOENT)
                m_why = LockFileCannotBe(lockFile, "opened", errno);
            continue; // removed meanwhile: made again
        }
        if (!S_ISREG(info.st_mode))
        {
            m_why = WhatTheLockFileIs(lockFile, info.st_mode);
            break;
        }
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            m_fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
        {
            if (errno != ENOENT)
                m_why = LockFileCannotBe(lockFile, "opened", errno);
            continue;
        }
        // Another process may have put something else in its place between the two looks.
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
        {
            m_why = WhatTheLockFileIs(lockFile, info.st_mode);
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0)
    {
        if (m_why.empty())
            m_why = LockFileCannotBe(lockFile, "opened", ENOENT);
        return;
    }
    for (bool told = false;;)
    {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        {
            m_state = State::kHeld;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
        {
            m_why = LockFileCannotBe(lockFile, "locked", errno);
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        if (!std::exchange(told, true) && BusyHook())
            BusyHook()(lockFile);
        if (!wait.LookAgain())
            break;
    }
    m_state = State::kWaitedOut;
    ::close(m_fd);
    m_fd = -1;
}

namespace
{
// The line that notes a base the suite put in place: its identity, as numbers.
std::string PutInPlaceLine(const KXSQLFileIdentity& state)
{
    std::string line = "put in place";
    for (const std::int64_t value :
         {std::int64_t(state.device), std::int64_t(state.inode), std::int64_t(state.size),
          state.modifiedSeconds, state.modifiedNanoseconds, state.changedSeconds,
          state.changedNanoseconds})
        line += " " + std::to_string(value);
    return line + "\n";
}
} // namespace

void FileBaseLock::NotePutInPlace(const std::string& path) const
{
    const KXSQLFileIdentity state = IdentityOfFile(path);
    if (m_state != State::kHeld || !state.exists)
        return;
    const std::string line = PutInPlaceLine(state);
    // A lock file opened read-only notes nothing: a reader then waits for the base to settle.
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::pwrite(m_fd, line.data(), line.size(), 0);
}

bool FileBaseLock::NotesPutInPlace(const std::string& resolvedPath,
                                   const KXSQLFileIdentity& state)
{
    const int fd = ::open(LockFileOf(resolvedPath).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    char noted[128];
    const ssize_t got = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
                            ? ::pread(fd, noted, sizeof noted, 0)
                            : -1;
    ::close(fd);
    return state.exists && got > 0 &&
           std::string_view(noted, std::size_t(got)) == PutInPlaceLine(state);
}

FileBaseLock::~FileBaseLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor lets the lock go
}
