// A driver's connection to a server passed on through the connector, so that its answer's whole
// packets can be counted as they come: MariaDB's ODBC driver reads a whole answer within one call
// and tells nothing of its rows until the last has come. Its descriptor is swapped for one end of
// a local socket pair; a thread of the relay passes the other end's bytes to the TCP socket and the
// server's bytes back, unchanged, counting each packet the server completes (a row, a column's
// definition). A link that drips bytes completes none, however many bytes it drips.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

// The packets of a server's byte stream, told whole as their last byte comes: MySQL's packets (a
// three-byte length and a sequence number before each), or TLS records (a type, a version and a
// two-byte length) where the first bytes are a record's, as on an encrypted connection.
class KXCOPacketFraming
{
public:
    // Takes the next bytes of the stream; answers how many packets they completed.
    std::uint64_t Take(const unsigned char* bytes, std::size_t size);

private:
    enum class Kind
    {
        kUnknown,
        kMySQL,
        kTLS
    };
    Kind m_kind = Kind::kUnknown;
    unsigned char m_header[5] = {};
    std::size_t m_headerRead = 0;
    std::uint64_t m_bodyLeft = 0;
};

class KXCOPacketRelay
{
public:
    // Swaps driverFd, the driver's descriptor of the TCP socket tcp (a descriptor the relay then
    // owns), for a local socket pair's end, while the driver is not using it; null, with nothing
    // changed and tcp closed, where the system gives no pair, swap or thread.
    static std::unique_ptr<KXCOPacketRelay> Interpose(int driverFd, int tcp);
    ~KXCOPacketRelay(); // ends the relay (once the driver has closed its end or is done with it)
    KXCOPacketRelay(const KXCOPacketRelay&) = delete;
    KXCOPacketRelay& operator=(const KXCOPacketRelay&) = delete;

    // The whole packets the server has sent since the relay began.
    std::uint64_t Packets() const { return m_packets.load(std::memory_order_relaxed); }
    // Shuts the connection down both ways: the driver's reads and writes return at once.
    void ShutDown() const;

private:
    KXCOPacketRelay(int tcp, int local, int stop);
    void Pass();

    int m_tcp;   // the TCP socket to the server
    int m_local; // the pair's end the relay passes to and from
    int m_stop;  // an event that ends the relay
    std::atomic<std::uint64_t> m_packets{0};
    std::thread m_thread;
};
