// A full disk for tests: a small tmpfs mounted in a mount namespace of the test process alone,
// so that the mount goes with the process. Needs root (CAP_SYS_ADMIN); each call answers why
// it cannot, for GTEST_SKIP, or empty when done.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kx::test
{

// Once a process (a suite's SetUpTestSuite): its own mount namespace, its mounts private.
inline std::string EnterPrivateMountNamespace()
{
    if (::geteuid() != 0)
        return "needs root to mount a small tmpfs";
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("no private mount namespace: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return std::string();
}

// A tmpfs of `size` (as the mount option reads it: "128k") on the existing folder.
inline std::string MountSmallDisk(const std::string& folder, const std::string& size)
{
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
        return std::string("no tmpfs: ") + std::strerror(errno);
    return std::string();
}

// Makes the tmpfs mounted on the folder read-only: nothing can be written there, as on a share
// the user may only read (EROFS, whatever the user and the files' modes).
inline std::string RemountReadOnly(const std::string& folder)
{
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return std::string("the tmpfs cannot be made read-only: ") + std::strerror(errno);
    return std::string();
}

inline void UnmountSmallDisk(const std::string& folder)
{
    ::umount2(folder.c_str(), MNT_DETACH);
}

} // namespace kx::test
