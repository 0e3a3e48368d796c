// A proxy on 127.0.0.1 in front of a server at 127.0.0.1:port that counts the connections made
// through it: each is passed on to the server, byte for byte both ways, until either side closes.
// Past the first `passedOn` connections it holds each one it takes: accepted, never answered,
// open until the proxy goes (a server that stops answering new connections).
#pragma once

#include "SilentListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace kx::test
{

class CountingProxy
{
public:
    explicit CountingProxy(int serverPort, int passedOn = std::numeric_limits<int>::max())
        : m_serverPort(serverPort), m_passedOn(passedOn)
    {
        m_socket = ListenOnLoopback(m_port);
        if (m_port != 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~CountingProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const auto& [client, server] : m_pairs)
        {
            ::close(client);
            ::close(server);
        }
        for (int held : m_held)
            ::close(held);
        ::close(m_socket);
    }
    CountingProxy(const CountingProxy&) = delete;
    CountingProxy& operator=(const CountingProxy&) = delete;

    // 0 when it could not listen.
    int Port() const { return m_port; }
    // The connections made through it since the last call.
    int Connections() { return m_accepted.exchange(0); }

private:
    int ConnectToServer() const { return ConnectToLoopback(m_serverPort); }

    // Passes what from has on to to; false once from closed.
    static bool Pass(int from, int to)
    {
        char buffer[16384];
        const ssize_t read = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
        if (read <= 0)
            return false;
        for (ssize_t sent = 0; sent < read;)
        {
            const ssize_t now = ::send(to, buffer + sent, std::size_t(read - sent), MSG_NOSIGNAL);
            if (now <= 0)
                return false;
            sent += now;
        }
        return true;
    }

    void Serve()
    {
        while (!m_stop)
        {
            std::vector<pollfd> watched{{m_socket, POLLIN, 0}};
            for (const auto& [client, server] : m_pairs)
            {
                watched.push_back({client, POLLIN, 0});
                watched.push_back({server, POLLIN, 0});
            }
            if (::poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            for (std::size_t p = 0; p < m_pairs.size(); ++p)
            {
                auto& [client, server] = m_pairs[p];
                const bool clientOpen =
                    !(watched[1 + 2 * p].revents & (POLLIN | POLLHUP)) || Pass(client, server);
                const bool serverOpen =
                    !(watched[2 + 2 * p].revents & (POLLIN | POLLHUP)) || Pass(server, client);
                if (!clientOpen || !serverOpen)
                {
                    ::close(client);
                    ::close(server);
                    client = server = -1;
                }
            }
            std::erase_if(m_pairs, [](const auto& pair) { return pair.first < 0; });
            for (int taken; (taken = ::accept(m_socket, nullptr, nullptr)) >= 0;)
            {
                ++m_accepted;
                if (++m_taken > m_passedOn)
                {
                    m_held.push_back(taken);
                    continue;
                }
                const int server = ConnectToServer();
                if (server < 0)
                {
                    ::close(taken);
                    continue;
                }
                m_pairs.emplace_back(taken, server);
            }
        }
    }

    int m_serverPort;
    int m_passedOn;
    int m_taken = 0;
    std::vector<int> m_held;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::vector<std::pair<int, int>> m_pairs; // client, server
    std::thread m_thread;
};

} // namespace kx::test
