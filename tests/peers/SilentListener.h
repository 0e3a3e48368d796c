// A server that hangs: a listener on 127.0.0.1 whose connections the system completes and that
// never says a word. The connections it took stay open until it goes, so a client waits for an
// answer rather than seeing the connection closed.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace kx::test
{

// A non-blocking socket listening on a free port of 127.0.0.1; port = 0 when it could not listen.
inline int ListenOnLoopback(int& port)
{
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    port = 0;
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listening, 64) == 0 &&
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    return listening;
}

// A blocking socket connected to 127.0.0.1:port; -1 when nothing takes the connection.
inline int ConnectToLoopback(int port)
{
    const int connected = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(connected, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(connected);
        return -1;
    }
    return connected;
}

class SilentListener
{
public:
    SilentListener() { m_socket = ListenOnLoopback(m_port); }
    ~SilentListener()
    {
        for (int taken : m_taken)
            ::close(taken);
        ::close(m_socket);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // 0 when it could not listen.
    int Port() const { return m_port; }
    // The connections made to it since the last call.
    int Connections()
    {
        const std::size_t before = m_taken.size();
        for (int taken; (taken = ::accept(m_socket, nullptr, nullptr)) >= 0;)
            m_taken.push_back(taken);
        return int(m_taken.size() - before);
    }

private:
    int m_socket = -1;
    int m_port = 0;
    std::vector<int> m_taken;
};

} // namespace kx::test
