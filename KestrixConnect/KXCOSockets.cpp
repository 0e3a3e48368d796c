/*
 * Finds the TCP socket a driver opened by comparing the process's sockets before and after it
 * connects, and watches it through a duplicate descriptor. A caller takes the list of
 * KXCOSocketsOpen first, lets the driver connect, then hands that list to OpenedSince or
 * RelayedSince. /proc/self/fd tells descriptors and inodes, the tcp tables inodes and remote
 * ports, and the inode joins the two. A watch holds its duplicate in m_fd or, once relayed, a
 * relay in m_relay: Received answers for the first, PacketsReceived for the second.
 */
#include "KXCOSockets.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace
{

struct DirectoryCloser
{
    void operator()(DIR* directory) const { closedir(directory); }
};

// Each descriptor of the process that is a socket, with its inode, as /proc/self/fd links them
// ("socket:[1234]").
std::vector<std::pair<int, ino_t>> SocketDescriptors()
{
    std::vector<std::pair<int, ino_t>> sockets;
    const std::unique_ptr<DIR, DirectoryCloser> descriptors(opendir("/proc/self/fd"));
    if (descriptors == nullptr)
        return sockets;
    while (const dirent* entry = readdir(descriptors.get()))
    {
        // The entries "." and ".." are no numbers: strtol reads nothing of them, and they are
        // skipped.
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        char link[64] = {};
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        // readlink writes no closing zero, so its length bounds the text; a failure (-1) leaves
        // target empty, which the test below drops.
        const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
        const std::string target(link, length > 0 ? std::size_t(length) : 0);
        if (target.starts_with("socket:[") && target.ends_with("]"))
            sockets.emplace_back(int(fd), ino_t(std::strtoull(target.c_str() + 8, nullptr, 10)));
    }
    return sockets;
}

// The inodes of the process's TCP sockets whose remote port is port (/proc/self/net/tcp and
// tcp6: "sl local_address rem_address st ... inode", addresses as hexadecimal "ADDRESS:PORT").
std::vector<ino_t> TCPSocketsTo(int port)
{
    std::vector<ino_t> inodes;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"})
    {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the column names
        while (std::getline(in, line))
        {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long long inode = 0;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >>
                  uid >> timeout >> inode))
                continue;
            // The port follows the last colon in hexadecimal: "0100007F:0CEA" gives 0CEA, port
            // 3306.
            const std::size_t colon = remote.rfind(':');
            if (colon != std::string::npos &&
                std::strtol(remote.c_str() + colon + 1, nullptr, 16) == port)
                inodes.push_back(ino_t(inode));
        }
    }
    return inodes;
}

} // namespace

std::vector<ino_t> KXCOSocketsOpen()
{
    std::vector<ino_t> inodes;
    for (const auto& [fd, inode] : SocketDescriptors())
        inodes.push_back(inode);
    // OpenedSince looks this list up with binary_search, which needs it sorted.
    std::sort(inodes.begin(), inodes.end());
    return inodes;
}

KXCOSocketWatch::~KXCOSocketWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

KXCOSocketWatch::KXCOSocketWatch(KXCOSocketWatch&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_relay(std::move(other.m_relay))
{
}

KXCOSocketWatch& KXCOSocketWatch::operator=(KXCOSocketWatch&& other) noexcept
{
    if (this != &other)
    {
        // The descriptor held so far is closed first, or it would leak; other is left with -1 and
        // closes nothing.
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_relay = std::move(other.m_relay);
    }
    return *this;
}

KXCOSocketWatch KXCOSocketWatch::Of(int fd)
{
    KXCOSocketWatch watch;
    // The duplicate refers to the same socket and outlives the driver's close of its own
    // descriptor. A failed fcntl gives -1, an empty watch.
    if (fd >= 0)
        watch.m_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return watch;
}

KXCOSocketWatch KXCOSocketWatch::OpenedSince(const std::vector<ino_t>& before, int port,
                                             int* ownerFd)
{
    const std::vector<ino_t> toPort = TCPSocketsTo(port);
    int found = -1;
    ino_t foundInode = 0;
    for (const auto& [fd, inode] : SocketDescriptors())
    {
        if (std::binary_search(before.begin(), before.end(), inode) ||
            std::find(toPort.begin(), toPort.end(), inode) == toPort.end())
            continue;
        if (found >= 0)
            return {}; // two: not known which is the driver's
        found = fd;
        foundInode = inode;
    }
    KXCOSocketWatch watch = Of(found);
    // The descriptor read may have been closed and given to another socket since.
    struct stat status = {};
    // The duplicate is what is checked: its owner's close does not touch it, so an inode that
    // matches here keeps matching.
    if (watch && (fstat(watch.m_fd, &status) != 0 || status.st_ino != foundInode))
        return {};
    if (ownerFd != nullptr)
        *ownerFd = found;
    return watch;
}

KXCOSocketWatch KXCOSocketWatch::RelayedSince(const std::vector<ino_t>& before, int port)
{
    int ownerFd = -1;
    KXCOSocketWatch watch = OpenedSince(before, port, &ownerFd);
    // The duplicate is handed over and m_fd becomes -1, so a null relay leaves the watch empty.
    if (watch)
        watch.m_relay = KXCOPacketRelay::Interpose(ownerFd, std::exchange(watch.m_fd, -1));
    return watch;
}

KXCOReceived KXCOSocketWatch::Received() const
{
    tcp_info info{};
    socklen_t size = sizeof info;
    // getsockopt sets size to what the kernel filled in; an older kernel fills a shorter tcp_info,
    // and a counter beyond that end would pass for a real zero.
    if (m_fd < 0 || getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_data_segs_in) + sizeof info.tcpi_data_segs_in ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return {};
    return {info.tcpi_bytes_received, info.tcpi_data_segs_in};
}

std::uint64_t KXCOSocketWatch::PacketsReceived() const
{
    return m_relay != nullptr ? m_relay->Packets() : 0;
}

void KXCOSocketWatch::ShutDown() const
{
    // shutdown acts on the socket itself, so a read through the driver's own descriptor returns;
    // close would drop just the duplicate.
    if (m_relay != nullptr)
        m_relay->ShutDown();
    else if (m_fd >= 0)
        shutdown(m_fd, SHUT_RDWR);
}
