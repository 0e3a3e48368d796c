// The TCP socket of a connection that a driver made, through a descriptor of the connector's own:
// how the answer of a driver that reads it whole within one call (MariaDB's ODBC driver) moves
// on, which its calls do not tell (its whole packets, counted by a relay, KXCOPacketRelay.h; for
// a driver of another protocol, its bytes and their TCP segments), and the way to make a driver that is left in a read return. A descriptor of its own, so that
// nothing here uses one the driver may close meanwhile.
#pragma once

#include "KXCOPacketRelay.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <vector>

// What has come in over a socket so far: its bytes, and the TCP segments that carried them.
struct KXCOReceived
{
    std::uint64_t bytes = 0;
    std::uint64_t segments = 0;
};

// The inodes of the sockets the process has open now (their links in /proc/self/fd: no
// descriptor is used).
std::vector<ino_t> KXCOSocketsOpen();

class KXCOSocketWatch
{
public:
    KXCOSocketWatch() = default;
    ~KXCOSocketWatch();
    KXCOSocketWatch(KXCOSocketWatch&& other) noexcept;
    KXCOSocketWatch& operator=(KXCOSocketWatch&& other) noexcept;
    KXCOSocketWatch(const KXCOSocketWatch&) = delete;
    KXCOSocketWatch& operator=(const KXCOSocketWatch&) = delete;

    // The socket of the open descriptor fd (one the caller's own thread may use now).
    static KXCOSocketWatch Of(int fd);
    // The one TCP socket opened since before (KXCOSocketsOpen) whose remote port is port, when
    // the calling thread made it and it is still open; none where there is none, or more than
    // one (another thread connected to the same port meanwhile). ownerFd, when given, receives
    // the descriptor its owner opened it as.
    static KXCOSocketWatch OpenedSince(const std::vector<ino_t>& before, int port,
                                       int* ownerFd = nullptr);
    // The same socket, relayed from now on (its owner's descriptor swapped for the relay's,
    // while the owner does not use it): for a driver that speaks MySQL's protocol only.
    static KXCOSocketWatch RelayedSince(const std::vector<ino_t>& before, int port);

    explicit operator bool() const { return m_fd >= 0 || m_relay != nullptr; }
    bool Relayed() const { return m_relay != nullptr; }
    // What has been received over a socket not relayed so far (nothing where the system does not
    // tell).
    KXCOReceived Received() const;
    // The whole packets the server has sent over a relayed socket so far (none for another).
    std::uint64_t PacketsReceived() const;
    // Shuts the socket down both ways: whoever reads or writes over it returns at once (its
    // connection lost). It stays open until its owners close it.
    void ShutDown() const;

private:
    int m_fd = -1;
    std::unique_ptr<KXCOPacketRelay> m_relay;
};
