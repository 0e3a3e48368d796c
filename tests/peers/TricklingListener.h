// A server that answers too slowly to be waited for: a listener on 127.0.0.1 that greets every
// connection as a MySQL server would begin to, the header of a greeting of 4,000 bytes, and then
// its bytes one at a time, one every `interval`, until the listener goes. A client that bounds
// each read, not the whole greeting, reads it for 4,000 intervals; when the listener goes, its
// connections close.
#pragma once

#include "SilentListener.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kx::test
{

class TricklingListener
{
public:
    explicit TricklingListener(std::chrono::milliseconds interval = std::chrono::milliseconds(200))
        : m_interval(interval)
    {
        m_socket = ListenOnLoopback(m_port);
        if (m_port != 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~TricklingListener()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int taken : m_taken)
            ::close(taken);
        ::close(m_socket);
    }
    TricklingListener(const TricklingListener&) = delete;
    TricklingListener& operator=(const TricklingListener&) = delete;

    // 0 when it could not listen.
    int Port() const { return m_port; }
    // The connections it took so far.
    int Connections()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return int(m_taken.size());
    }

private:
    void Serve()
    {
        // A packet of 4,000 bytes (little-endian), number 0; then its first byte, protocol 10.
        const unsigned char header[] = {0xA0, 0x0F, 0x00, 0x00, 0x0A};
        while (!m_stop)
        {
            pollfd listening{m_socket, POLLIN, 0};
            ::poll(&listening, 1, int(m_interval.count()));
            for (int taken; (taken = ::accept(m_socket, nullptr, nullptr)) >= 0;)
            {
                ::send(taken, header, sizeof header, MSG_NOSIGNAL);
                const std::lock_guard<std::mutex> lock(m_lock);
                m_taken.push_back(taken);
            }
            const std::lock_guard<std::mutex> lock(m_lock);
            for (int taken : m_taken)
                ::send(taken, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }

    std::chrono::milliseconds m_interval;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<int> m_taken;
    std::thread m_thread;
};

} // namespace kx::test
