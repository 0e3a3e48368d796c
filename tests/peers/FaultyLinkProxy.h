// A proxy on 127.0.0.1 in front of a server at 127.0.0.1:port whose link the test spoils at will.
// It passes bytes both ways; the server's answer (server to client) can be
//   held:       not passed on (nor read from the server) until the test lets it pass again,
//   frozen:     held, and the client's side kept open even when the server goes (a link that
//               stalls: the client waits on, whatever becomes of the server),
//   delayed:    passed on N ms after the server sent it (a link of that latency),
//   throttled:  passed at N bytes a second,
//   stalled:    passed N bytes at a time, T ms apart (a link that stalls between bursts),
//   dropped:    passed for N more bytes, then both sockets are closed (the client sees the
//               connection lost in the middle of the answer; N = 0 drops it at once).
// What the client sends always passes (until the connection is dropped).
//
// A fault starts either now, for every connection (Set: the connections open now count from
// now, those made later from their start), or on each connection from the moment its client
// sends a text (SetOnRequest: e.g. a statement's own words, to spoil that statement's answer;
// letter case ignored; counted from there), for at most `connections` of them. A connection
// keeps the fault it took until a later Set. Triggered() tells whether a request text was seen,
// so that a test knows its fault struck.
//
//   FaultyLinkProxy proxy(server->Port());
//   proxy.Set(LinkFault::Throttle(150'000));                  // every answer at 150 KB/s
//   proxy.Set(LinkFault::Delay(5));                           // every answer 5 ms late
//   proxy.Set(LinkFault::Stalls(300, 1600));                  // 300 bytes every 1.6 s
//   proxy.SetOnRequest("FROM `products`", LinkFault::DropAfter(100)); // 100 bytes into its answer
//   proxy.SetOnRequest("SELECT", LinkFault::Hold(), 1);       // the next statement's, once
//   proxy.Set(LinkFault::Pass());                             // everything flows again
//
// No side ever blocks the proxy: a client that stops reading holds only its own connection.
#pragma once

#include "SilentListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kx::test
{

struct LinkFault
{
    enum class Kind
    {
        Pass,
        Hold,
        Freeze,
        Delay,
        Throttle,
        Stalls,
        DropAfter
    };
    Kind kind = Kind::Pass;
    // Bytes a second (Throttle), a burst (Stalls) or still passed (DropAfter); ms (Delay).
    std::size_t amount = 0;
    std::size_t period = 0; // ms between bursts (Stalls)

    static LinkFault Pass() { return {}; }
    static LinkFault Hold() { return {Kind::Hold, 0}; }
    static LinkFault Freeze() { return {Kind::Freeze, 0}; }
    static LinkFault Delay(std::size_t milliseconds) { return {Kind::Delay, milliseconds}; }
    static LinkFault Throttle(std::size_t bytesPerSecond)
    {
        return {Kind::Throttle, bytesPerSecond};
    }
    // The first burst at once.
    static LinkFault Stalls(std::size_t bytes, std::size_t milliseconds)
    {
        return {Kind::Stalls, bytes, milliseconds};
    }
    static LinkFault DropAfter(std::size_t bytes) { return {Kind::DropAfter, bytes}; }
};

class FaultyLinkProxy
{
public:
    explicit FaultyLinkProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_socket = ListenOnLoopback(m_port);
        if (m_port != 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~FaultyLinkProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (Link& link : m_links)
            Close(link);
        ::close(m_socket);
    }
    FaultyLinkProxy(const FaultyLinkProxy&) = delete;
    FaultyLinkProxy& operator=(const FaultyLinkProxy&) = delete;

    // 0 when it could not listen.
    int Port() const { return m_port; }
    // The connections made through it since the last call.
    int Connections() { return m_accepted.exchange(0); }
    // How often a request text of SetOnRequest was seen since the last call.
    int Triggered() { return m_triggered.exchange(0); }

    // From now on, on every connection (the open ones counting from now); drops the faults armed
    // by SetOnRequest that have not struck yet.
    void Set(LinkFault fault)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_default = fault;
        m_armed.clear();
        m_setAt = Clock::now();
    }
    // On each connection whose client sends request from now on, counted from there; at most
    // `connections` times.
    void SetOnRequest(std::string request, LinkFault fault,
                      int connections = std::numeric_limits<int>::max())
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        std::transform(request.begin(), request.end(), request.begin(), Lower);
        if (!request.empty() && connections > 0)
            m_armed.push_back({std::move(request), fault, connections});
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kChunk = 16384;

    struct Armed
    {
        std::string request; // in lower case
        LinkFault fault;
        int left;
    };
    struct Link
    {
        int client = -1;
        int server = -1;
        LinkFault fault;
        Clock::time_point since;
        Clock::time_point setAt; // the Set this link has taken
        std::size_t passed = 0;  // bytes of the answer passed since the fault began
        std::string toServer;    // read, not yet sent
        std::string toClient;
        // Delay: what the server sent, each piece with the time it is passed on.
        std::deque<std::pair<Clock::time_point, std::string>> delayed;
        std::string lastSent; // the client's last bytes, for a request text cut in two reads
        bool ending = false;  // closes once toClient is sent
    };

    static char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

    static void Close(Link& link)
    {
        ::close(link.client);
        ::close(link.server);
        link.client = link.server = -1;
    }

    int ConnectToServer() const { return ConnectToLoopback(m_serverPort); }

    static void Begin(Link& link, LinkFault fault, Clock::time_point now)
    {
        link.fault = fault;
        link.since = now;
        link.passed = 0;
    }

    // How many bytes of the answer may be read from the server now.
    static std::size_t Allowance(const Link& link, Clock::time_point now)
    {
        switch (link.fault.kind)
        {
        case LinkFault::Kind::Pass:
        case LinkFault::Kind::Delay:
            return kChunk;
        case LinkFault::Kind::Hold:
        case LinkFault::Kind::Freeze:
            return 0;
        case LinkFault::Kind::Throttle:
        {
            const double seconds = std::chrono::duration<double>(now - link.since).count();
            const auto due = std::size_t(seconds * double(link.fault.amount));
            return due > link.passed ? std::min(kChunk, due - link.passed) : 0;
        }
        case LinkFault::Kind::Stalls:
        {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - link.since).count();
            const auto bursts =
                std::size_t(elapsed) / std::max<std::size_t>(link.fault.period, 1) + 1;
            const std::size_t due = bursts * link.fault.amount;
            return due > link.passed ? std::min(kChunk, due - link.passed) : 0;
        }
        case LinkFault::Kind::DropAfter:
            return std::min(kChunk, link.fault.amount - link.passed);
        }
        return 0;
    }

    // Sends what is waiting without blocking; false when the peer is gone.
    static bool Flush(int to, std::string& waiting)
    {
        while (!waiting.empty())
        {
            const ssize_t sent =
                ::send(to, waiting.data(), waiting.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            waiting.erase(0, std::size_t(sent));
        }
        return true;
    }

    // Reads at most limit bytes into into; false once from closed.
    static bool Read(int from, std::string& into, std::size_t limit)
    {
        char buffer[kChunk];
        const ssize_t read = ::recv(from, buffer, std::min(limit, sizeof buffer), MSG_DONTWAIT);
        if (read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        if (read > 0)
            into.append(buffer, std::size_t(read));
        return true;
    }

    // Looks for the armed request texts in what the client just sent (m_lock held).
    void Watch(Link& link, std::size_t sentFrom, Clock::time_point now)
    {
        if (m_armed.empty())
            return;
        std::string seen = link.lastSent + link.toServer.substr(sentFrom);
        std::transform(seen.begin(), seen.end(), seen.begin(), Lower);
        for (Armed& armed : m_armed)
            if (seen.find(armed.request) != std::string::npos)
            {
                Begin(link, armed.fault, now);
                --armed.left;
                ++m_triggered;
                seen.clear(); // what struck strikes once
                break;
            }
        std::erase_if(m_armed, [](const Armed& armed) { return armed.left <= 0; });
        std::size_t longest = 0;
        for (const Armed& armed : m_armed)
            longest = std::max(longest, armed.request.size());
        const std::size_t kept = std::min(seen.size(), longest > 0 ? longest - 1 : 0);
        link.lastSent = seen.substr(seen.size() - kept);
    }

    // One connection's turn after poll; false once it is to be closed.
    bool Serve(Link& link, const pollfd& client, const pollfd& server, Clock::time_point now)
    {
        if (link.setAt != m_setAt)
        {
            link.setAt = m_setAt;
            Begin(link, m_default, now);
        }
        const short ready = POLLIN | POLLHUP | POLLERR;
        if (!link.ending && (client.revents & ready))
        {
            const std::size_t before = link.toServer.size();
            if (!Read(link.client, link.toServer, kChunk))
                return false;
            Watch(link, before, now);
        }
        if (!Flush(link.server, link.toServer))
            return false;
        const std::size_t allowed = Allowance(link, now);
        if (allowed == 0 && (server.revents & (POLLHUP | POLLERR)))
        {
            if (link.fault.kind != LinkFault::Kind::Freeze)
                return false;     // the server is gone while its answer is held
            ::close(link.server); // no more to come from it; the client waits on
            link.server = -1;
        }
        if (!link.ending && allowed > 0 && (server.revents & ready))
        {
            if (link.fault.kind == LinkFault::Kind::Delay)
            {
                std::string piece;
                link.ending = !Read(link.server, piece, allowed);
                if (!piece.empty())
                    link.delayed.emplace_back(
                        now + std::chrono::milliseconds(link.fault.amount), std::move(piece));
            }
            else
            {
                const std::size_t before = link.toClient.size();
                link.ending = !Read(link.server, link.toClient, allowed);
                link.passed += link.toClient.size() - before;
            }
        }
        while (!link.delayed.empty() &&
               (link.delayed.front().first <= now || link.fault.kind != LinkFault::Kind::Delay))
        {
            link.toClient += link.delayed.front().second;
            link.delayed.pop_front();
        }
        if (link.fault.kind == LinkFault::Kind::DropAfter && link.passed >= link.fault.amount)
            link.ending = true;
        if (!Flush(link.client, link.toClient))
            return false;
        return !(link.ending && link.toClient.empty() && link.delayed.empty());
    }

    void Serve()
    {
        while (!m_stop)
        {
            std::vector<pollfd> watched{{m_socket, POLLIN, 0}};
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                const auto now = Clock::now();
                for (const Link& link : m_links)
                {
                    const bool reads = !link.ending;
                    const bool answers = reads && link.toClient.empty() &&
                                         (link.setAt != m_setAt || Allowance(link, now) > 0);
                    watched.push_back({link.client,
                                       short((reads && link.toServer.empty() ? POLLIN : 0) |
                                             (link.toClient.empty() ? 0 : POLLOUT)),
                                       0});
                    watched.push_back(
                        {link.server,
                         short((answers ? POLLIN : 0) | (link.toServer.empty() ? 0 : POLLOUT)), 0});
                }
            }
            // A held or throttled answer is looked at again within 10 ms, a delayed one within 1.
            bool delaying = false;
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                for (const Link& link : m_links)
                    delaying = delaying || !link.delayed.empty();
            }
            ::poll(watched.data(), watched.size(), delaying ? 1 : 10);
            const std::lock_guard<std::mutex> lock(m_lock);
            const auto now = Clock::now();
            for (std::size_t l = 0; l < m_links.size(); ++l)
                if (!Serve(m_links[l], watched[1 + 2 * l], watched[2 + 2 * l], now))
                    Close(m_links[l]);
            std::erase_if(m_links, [](const Link& link) { return link.client < 0; });
            for (int taken; (taken = ::accept(m_socket, nullptr, nullptr)) >= 0;)
            {
                ++m_accepted;
                const int server = ConnectToServer();
                if (server < 0)
                {
                    ::close(taken);
                    continue;
                }
                Link link;
                link.client = taken;
                link.server = server;
                link.setAt = m_setAt;
                Begin(link, m_default, now);
                m_links.push_back(std::move(link));
            }
        }
    }

    int m_serverPort;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_triggered{0};
    std::mutex m_lock; // guards what follows
    LinkFault m_default;
    Clock::time_point m_setAt{};
    std::vector<Armed> m_armed;
    std::vector<Link> m_links;
    std::thread m_thread;
};

} // namespace kx::test
