// The whole packets of a server's byte stream (KXCOPacketRelay.h), whatever pieces they come in:
// a packet counts once its last byte has come, and bytes that complete none count nothing.
#include "KXCOPacketRelay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A MySQL packet of size bytes after its header.
std::string MySQLPacket(std::size_t size, unsigned char sequence = 1)
{
    std::string packet{char(size & 0xff), char((size >> 8) & 0xff), char((size >> 16) & 0xff),
                       char(sequence)};
    return packet + std::string(size, 'x');
}

// A TLS record (application data, TLS 1.2) of size bytes after its header.
std::string TLSRecord(std::size_t size)
{
    std::string record{char(23), char(3), char(3), char((size >> 8) & 0xff), char(size & 0xff)};
    return record + std::string(size, 'y');
}

} // namespace

TEST(PacketFraming, APacketCountsWhenItsLastByteComes)
{
    // A column count, a column's definition, two rows, their end; as a server sends them.
    const std::string answer = MySQLPacket(1) + MySQLPacket(40, 2) + MySQLPacket(12, 3) +
                               MySQLPacket(300, 4) + MySQLPacket(7, 5);
    const std::string encrypted = TLSRecord(60) + TLSRecord(17000) + TLSRecord(0);
    const struct
    {
        const char* stream;
        std::string bytes;
        std::vector<std::size_t> pieces; // the sizes it comes in (the rest at last)
        std::vector<std::uint64_t> completed;
    } cases[] = {
        {"answer whole", answer, {}, {5}},
        {"answer a packet at a time", answer, {5, 44, 16, 304}, {1, 1, 1, 1, 1}},
        {"answer dripped six bytes at a time",
         answer,
         {6, 6, 6, 6, 6, 6, 6, 6},
         {1, 0, 0, 0, 0, 0, 0, 0, 4}},
        {"a header cut in two", MySQLPacket(3) + MySQLPacket(0), {2, 2, 3}, {0, 0, 1, 1}},
        {"a packet of 2^24 - 1 bytes", MySQLPacket(0xffffff) + MySQLPacket(0), {}, {2}},
        {"records of an encrypted connection", encrypted, {3, 62, 17000}, {0, 1, 0, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stream);
        KXCOPacketFraming framing;
        std::vector<std::uint64_t> completed;
        std::size_t at = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        for (const std::size_t piece : c.pieces)
        {
            completed.push_back(framing.Take(bytes + at, piece));
            at += piece;
        }
        completed.push_back(framing.Take(bytes + at, c.bytes.size() - at));
        EXPECT_EQ(completed, c.completed);
    }
}

// A relay the system cannot swap in (a descriptor it refuses) is none: the driver keeps its own
// socket, as it was, and nothing reads the server's bytes from it.
TEST(PacketRelay, ASwapTheSystemRefusesLeavesTheDriversSocketAlone)
{
    int server[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, server), 0);
    rlimit open = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &open), 0);
    const int beyondTheLimit = int(std::min<rlim_t>(open.rlim_cur, INT_MAX));
    const int relayCopy = fcntl(server[0], F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(relayCopy, 0);

    EXPECT_EQ(KXCOPacketRelay::Interpose(beyondTheLimit, relayCopy), nullptr);

    // The copy given is closed; the driver's socket stays blocking, and reads what comes.
    EXPECT_EQ(fcntl(server[0], F_GETFL) & O_NONBLOCK, 0);
    ASSERT_EQ(send(server[1], "ok", 2, MSG_NOSIGNAL), 2);
    char read[2] = {};
    EXPECT_EQ(recv(server[0], read, sizeof read, 0), 2);
    close(server[0]);
    close(server[1]);
}

// A relay swapped in passes the server's bytes on unchanged and counts its whole packets.
TEST(PacketRelay, ARelayPassesTheServersBytesAndCountsItsPackets)
{
    int server[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, server), 0);
    const int driver = fcntl(server[0], F_DUPFD_CLOEXEC, 0);
    const int relayCopy = fcntl(server[0], F_DUPFD_CLOEXEC, 0);
    close(server[0]);
    ASSERT_GE(driver, 0);
    ASSERT_GE(relayCopy, 0);

    const std::unique_ptr<KXCOPacketRelay> relay = KXCOPacketRelay::Interpose(driver, relayCopy);
    ASSERT_NE(relay, nullptr);
    const std::string answer = MySQLPacket(3) + MySQLPacket(5, 2);
    ASSERT_EQ(send(server[1], answer.data(), answer.size(), MSG_NOSIGNAL),
              ssize_t(answer.size()));
    std::string passed(answer.size(), '\0');
    std::size_t got = 0;
    while (got < passed.size())
    {
        const ssize_t read = recv(driver, passed.data() + got, passed.size() - got, 0);
        ASSERT_GT(read, 0);
        got += std::size_t(read);
    }
    EXPECT_EQ(passed, answer);
    EXPECT_EQ(relay->Packets(), 2u);
    close(driver);
    close(server[1]);
}
