#include "KXCOPacketRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace
{

// MySQL's packet header: a three-byte length (little-endian) and a sequence number.
constexpr std::size_t kMySQLHeader = 4;
// A TLS record's: its content type, its version (3, x) and a two-byte length (big-endian).
constexpr std::size_t kTLSHeader = 5;
// How much the relay holds each way before it waits for the other side to take it.
constexpr std::size_t kHeld = 65536;

// Whether a stream's first bytes are a TLS record's (content types 20-23, version 3.0-3.4): as
// a MySQL packet's header they would announce a first answer packet of 196,628 bytes or more,
// where the first packet of an answer (an OK, an error, a column count) is a few bytes long.
bool StartsTLSRecord(const unsigned char* header)
{
    return header[0] >= 20 && header[0] <= 23 && header[1] == 3 && header[2] <= 4;
}

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Reads what from holds into into, up to kHeld in all; false once from is closed or failed.
bool ReadInto(int from, std::string& into)
{
    char buffer[16384];
    const std::size_t room = std::min(sizeof buffer, kHeld - std::min(kHeld, into.size()));
    if (room == 0)
        return true;
    const ssize_t read = ::recv(from, buffer, room, MSG_DONTWAIT);
    if (read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        return false;
    if (read > 0)
        into.append(buffer, std::size_t(read));
    return true;
}

// Sends what waits to to without blocking; false once to is closed or failed.
bool SendFrom(int to, std::string& waiting)
{
    while (!waiting.empty())
    {
        const ssize_t sent =
            ::send(to, waiting.data(), waiting.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        waiting.erase(0, std::size_t(sent));
    }
    return true;
}

} // namespace

std::uint64_t KXCOPacketFraming::Take(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t completed = 0;
    while (size > 0)
    {
        if (m_bodyLeft > 0)
        {
            const std::size_t taken = std::size_t(std::min<std::uint64_t>(m_bodyLeft, size));
            m_bodyLeft -= taken;
            bytes += taken;
            size -= taken;
            if (m_bodyLeft == 0)
                ++completed;
            continue;
        }
        const std::size_t headerSize = m_kind == Kind::kTLS ? kTLSHeader : kMySQLHeader;
        const std::size_t taken = std::min(headerSize - m_headerRead, size);
        std::copy(bytes, bytes + taken, m_header + m_headerRead);
        m_headerRead += taken;
        bytes += taken;
        size -= taken;
        if (m_kind == Kind::kUnknown && m_headerRead >= 3)
            m_kind = StartsTLSRecord(m_header) ? Kind::kTLS : Kind::kMySQL;
        if (m_headerRead < (m_kind == Kind::kTLS ? kTLSHeader : kMySQLHeader))
            continue;
        m_bodyLeft = m_kind == Kind::kTLS
                         ? std::uint64_t(m_header[3]) << 8 | m_header[4]
                         : std::uint64_t(m_header[0]) | std::uint64_t(m_header[1]) << 8 |
                               std::uint64_t(m_header[2]) << 16;
        m_headerRead = 0;
        if (m_bodyLeft == 0)
            ++completed; // an empty packet (the end of a split one)
    }
    return completed;
}

std::unique_ptr<KXCOPacketRelay> KXCOPacketRelay::Interpose(int driverFd, int tcp)
{
    int pair[2] = {-1, -1};
    const int stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    {
        if (stop >= 0)
            ::close(stop);
        ::close(tcp);
        return nullptr;
    }
    // The driver's end keeps what its descriptor was: blocking or not, closed on exec or not.
    const int statusFlags = fcntl(driverFd, F_GETFL);
    const int descriptorFlags = fcntl(driverFd, F_GETFD);
    if (statusFlags >= 0)
        fcntl(pair[0], F_SETFL, statusFlags & O_NONBLOCK);
    std::unique_ptr<KXCOPacketRelay> relay(new KXCOPacketRelay(tcp, pair[1], stop));
    SetNonBlocking(pair[1]);
    // From here the driver's descriptor is the pair's end; the TCP socket is the relay's alone.
    // Swapped before the relay reads: where the system refuses the swap, the driver keeps its
    // socket, and no byte of the server's has been taken from it.
    const int closedOnExec =
        descriptorFlags >= 0 && (descriptorFlags & FD_CLOEXEC) != 0 ? O_CLOEXEC : 0;
    const bool swapped = dup3(pair[0], driverFd, closedOnExec) == driverFd;
    ::close(pair[0]);
    if (!swapped)
        return nullptr; // the relay closes tcp, its end and the event
    SetNonBlocking(tcp); // its flags are the driver's socket's: set once the driver has let it go
    try
    {
        relay->m_thread = std::thread([raw = relay.get()] { raw->Pass(); });
        pthread_setname_np(relay->m_thread.native_handle(), "kx packet relay");
    }
    catch (const std::system_error&)
    {
        // The driver's descriptor is given its socket back as it was (the relay's copy is
        // closed).
        if (statusFlags >= 0)
            fcntl(tcp, F_SETFL, statusFlags);
        dup3(tcp, driverFd, closedOnExec);
        return nullptr;
    }
    return relay;
}

KXCOPacketRelay::KXCOPacketRelay(int tcp, int local, int stop)
    : m_tcp(tcp), m_local(local), m_stop(stop)
{
}

KXCOPacketRelay::~KXCOPacketRelay()
{
    const std::uint64_t one = 1;
    if (write(m_stop, &one, sizeof one) < 0)
        ShutDown();
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_tcp);
    ::close(m_local);
    ::close(m_stop);
}

void KXCOPacketRelay::ShutDown() const
{
    shutdown(m_tcp, SHUT_RDWR);
    shutdown(m_local, SHUT_RDWR);
}

void KXCOPacketRelay::Pass()
{
    KXCOPacketFraming framing;
    std::string toServer, toDriver;
    bool serverOpen = true, driverOpen = true;
    // Until both sides are done with what they sent each other, or the relay is ended.
    while ((serverOpen || !toDriver.empty()) && (driverOpen || !toServer.empty()))
    {
        const short fromServer = short((serverOpen && toDriver.size() < kHeld ? POLLIN : 0) |
                                       (!toServer.empty() ? POLLOUT : 0));
        const short fromDriver = short((driverOpen && toServer.size() < kHeld ? POLLIN : 0) |
                                       (!toDriver.empty() ? POLLOUT : 0));
        // A side with nothing to do is not watched (a closed one would wake the poll at once).
        pollfd watched[3] = {{fromServer != 0 ? m_tcp : -1, fromServer, 0},
                             {fromDriver != 0 ? m_local : -1, fromDriver, 0},
                             {m_stop, POLLIN, 0}};
        if (poll(watched, 3, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[2].revents != 0)
        {
            // Ended after the driver let the connection go: what it sent last (its quit) goes
            // on, as far as the socket takes it now.
            if (driverOpen)
                ReadInto(m_local, toServer);
            SendFrom(m_tcp, toServer);
            break;
        }
        if (serverOpen && (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            const std::size_t before = toDriver.size();
            serverOpen = ReadInto(m_tcp, toDriver);
            m_packets.fetch_add(
                framing.Take(reinterpret_cast<const unsigned char*>(toDriver.data()) + before,
                             toDriver.size() - before),
                std::memory_order_relaxed);
        }
        if (driverOpen && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            driverOpen = ReadInto(m_local, toServer);
        if (!SendFrom(m_tcp, toServer))
            break; // the server is gone: so is the connection
        if (!SendFrom(m_local, toDriver))
            break; // the driver closed its end
    }
    // Each side meets the end of the connection at once.
    ShutDown();
}
