#include "KXCOSockets.h"

#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

struct DirectoryCloser
{
    void operator()(DIR* directory) const { closedir(directory); }
};

// Calls found with each open descriptor of the process that is a socket, and its inode.
template <class Found> void EachSocket(Found found)
{
    const std::unique_ptr<DIR, DirectoryCloser> descriptors(opendir("/proc/self/fd"));
    if (descriptors == nullptr)
        return;
    const int own = dirfd(descriptors.get());
    while (const dirent* entry = readdir(descriptors.get()))
    {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status = {};
        if (end == entry->d_name || *end != '\0' || fd == own || fstat(int(fd), &status) != 0 ||
            !S_ISSOCK(status.st_mode))
            continue;
        found(int(fd), status.st_ino);
    }
}

bool IsTCP(int fd)
{
    int type = 0, protocol = 0;
    socklen_t size = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
        return false;
    size = sizeof protocol;
    return getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) == 0 &&
           protocol == IPPROTO_TCP;
}

} // namespace

std::vector<ino_t> KXCOSocketsOpen()
{
    std::vector<ino_t> inodes;
    EachSocket([&](int, ino_t inode) { inodes.push_back(inode); });
    std::sort(inodes.begin(), inodes.end());
    return inodes;
}

std::vector<KXCOSocket> KXCOSocketsOpenedSince(const std::vector<ino_t>& before)
{
    std::vector<KXCOSocket> opened;
    EachSocket(
        [&](int fd, ino_t inode)
        {
            if (!std::binary_search(before.begin(), before.end(), inode) && IsTCP(fd))
                opened.push_back({fd, inode});
        });
    return opened;
}

namespace
{

// A descriptor closed and given to another socket since is not that socket.
bool StillOpen(const KXCOSocket& socket)
{
    struct stat status = {};
    return fstat(socket.fd, &status) == 0 && status.st_ino == socket.inode;
}

} // namespace

void KXCOShutDown(const std::vector<KXCOSocket>& sockets)
{
    for (const KXCOSocket& socket : sockets)
        if (StillOpen(socket))
            shutdown(socket.fd, SHUT_RDWR);
}

std::uint64_t KXCOBytesReceived(const std::vector<KXCOSocket>& sockets)
{
    std::uint64_t received = 0;
    for (const KXCOSocket& socket : sockets)
    {
        if (!StillOpen(socket))
            continue;
        tcp_info info{};
        socklen_t size = sizeof info;
        if (getsockopt(socket.fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
            size >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
            received += info.tcpi_bytes_received;
    }
    return received;
}
