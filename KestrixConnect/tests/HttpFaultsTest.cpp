// The job-server transport against loopback servers that misbehave: they trickle, flood,
// answer without a status line, or send bytes a text would lose. Every request ends within its
// deadline with an alert that says why, and memory stays bounded.
#include "ConnectorFixture.h"
#include "httpPOSTMac.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace kxco::test;

namespace
{

// Accepts loopback connections one at a time on a thread of its own, reads each request's
// head and hands the connection to `answer`; counts the bytes it sends.
class LoopbackServer
{
public:
    using Answer = std::function<void(LoopbackServer&, int client)>;

    explicit LoopbackServer(Answer answer) : m_answer(std::move(answer))
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_listener, 4) == 0 &&
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer()
    {
        shutdown(m_listener, SHUT_RDWR); // ends the blocking accept
        m_thread.join();
        close(m_listener);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    std::size_t BytesSent() const { return m_sent; }
    std::size_t Connections() const { return m_connections; }
    // The head of the last request received.
    std::string LastRequest() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_request;
    }
    // Ends the connection with a reset instead of a close.
    static void Reset(int client)
    {
        const linger abort{1, 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    }

    // Sends all of data; false once the client has gone.
    bool Send(int client, std::string_view data)
    {
        while (!data.empty())
        {
            const ssize_t n = send(client, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            m_sent += std::size_t(n);
            data.remove_prefix(std::size_t(n));
        }
        return true;
    }
    // Waits up to `pace` for the client to close its end; true when it has.
    static bool ClientClosed(int client, std::chrono::milliseconds pace)
    {
        pollfd entry{client, POLLIN, 0};
        if (poll(&entry, 1, int(pace.count())) <= 0)
            return false;
        char byte;
        return recv(client, &byte, 1, MSG_DONTWAIT) <= 0;
    }

private:
    void Serve()
    {
        for (;;)
        {
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, std::size_t(n));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_request = request;
            }
            ++m_connections;
            m_answer(*this, client);
            close(client);
        }
    }

    Answer m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<std::size_t> m_sent{0};
    std::atomic<std::size_t> m_connections{0};
    mutable std::mutex m_mutex;
    std::string m_request;
    std::thread m_thread;
};

class HttpFaults : public ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        m_saved = GetHttpLimits();
        HttpLimits shortLimits = m_saved;
        shortLimits.connect = std::chrono::milliseconds(1000);
        shortLimits.request = kDeadline;
        shortLimits.maxListBytes = 1 << 20;
        SetHttpLimits(shortLimits);
    }
    void TearDown() override
    {
        SetHttpLimits(m_saved);
        ConnectorTest::TearDown();
    }
    // GetClientList against the server; the answer starts as "kept".
    WideString List(const LoopbackServer& server)
    {
        WideString answer("kept");
        const auto start = std::chrono::steady_clock::now();
        GetClientList("http://127.0.0.1/list.php?JobTask=ListGroups", server.Port(), answer);
        elapsed = std::chrono::steady_clock::now() - start;
        return answer;
    }

    static constexpr std::chrono::milliseconds kDeadline{400};
    // Far beyond the deadline and far below what the misbehaving servers would take.
    static constexpr std::chrono::seconds kBound{5};
    std::chrono::steady_clock::duration elapsed{};

private:
    HttpLimits m_saved;
};

// A byte every 20 ms keeps every single receive short; only a deadline for the whole request
// ends it (the server would go on for 20 s).
void Trickle(LoopbackServer& server, int client)
{
    if (!server.Send(client, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"))
        return;
    for (int i = 0; i < 1000; ++i)
        if (!server.Send(client, "x") ||
            LoopbackServer::ClientClosed(client, std::chrono::milliseconds(20)))
            return;
}

// A status line that never ends.
void TrickleStatusLine(LoopbackServer& server, int client)
{
    if (!server.Send(client, "HTTP/1.1 200 "))
        return;
    for (int i = 0; i < 1000; ++i)
        if (!server.Send(client, "x") ||
            LoopbackServer::ClientClosed(client, std::chrono::milliseconds(20)))
            return;
}

// Writes until the client goes (at most 1 GiB).
void Flood(LoopbackServer& server, int client)
{
    if (!server.Send(client, "HTTP/1.0 200 OK\r\n\r\n"))
        return;
    const std::string block(64 * 1024, 'F');
    for (int i = 0; i < 16384 && server.Send(client, block); ++i)
    {
    }
}

} // namespace

TEST_F(HttpFaults, TricklingServerEndsAtTheDeadline)
{
    LoopbackServer server(Trickle);
    const WideString answer = List(server);
    EXPECT_EQ(U8(answer), "kept");
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "Timeout (127.0.0.1:" + std::to_string(server.Port()) + ")"});
    EXPECT_LT(elapsed, kBound);
}

TEST_F(HttpFaults, TricklingUploadAnswerEndsAtTheDeadline)
{
    folder.Write("f.txt", "x");
    // An answer that has not ended by the deadline is no delivery, its status line in or not.
    for (void (*answer)(LoopbackServer&, int) : {TrickleStatusLine, Trickle})
    {
        kx::ClearRecordedAlerts();
        LoopbackServer server(answer);
        const auto start = std::chrono::steady_clock::now();
        runHTTPclient("http://127.0.0.1/up.php", server.Port(), folder.Text("f.txt").c_str(), "A",
                      "f.txt");
        EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
        EXPECT_EQ(Alerts(), std::vector<std::string>{
                                "Timeout (127.0.0.1:" + std::to_string(server.Port()) + ")"});
    }
}

TEST_F(HttpFaults, FloodingServerIsCutOffAtTheListLimit)
{
    LoopbackServer server(Flood);
    const WideString answer = List(server);
    EXPECT_EQ(U8(answer), "kept");
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"The job server's answer is larger than 1048576 bytes."});
    EXPECT_LT(elapsed, kBound);
    // The client stopped reading at the limit: what the server got rid of is the limit plus
    // what the two ends' socket buffers hold, not the gigabyte it had to send.
    EXPECT_LT(server.BytesSent(), std::size_t(64) << 20);
}

TEST_F(HttpFaults, AnswersThatAreNoListAreRefused)
{
    const struct
    {
        const char* name;
        std::string reply;
        const char* alert;
    } cases[] = {
        {"no status line", "GroupA<br>GroupB<br>",
         "The job server's answer has no HTTP status line."},
        {"status line without code", "HTTP/1.0 OK\r\n\r\nGroupA<br>",
         "The job server's answer has no HTTP status line."},
        {"status line cut off", "HTTP/1.0 200 OK",
         "The job server's answer has no HTTP status line."},
        {"headers cut off", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n",
         "The job server's answer ends inside its headers."},
        {"body shorter than announced", "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nGroupA<br>",
         "The job server's answer ends before its announced length."},
        {"nothing at all", "", "Connection closed by host"},
        {"error status", "HTTP/1.0 403 Forbidden\r\n\r\nGroupA<br>", "HTTP/1.0 403 Forbidden"},
        {"chunked, closed before the last chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nGroupA\r\n",
         "The job server's answer ends before its last chunk."},
        {"chunked, no chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nGroupA\r\n0\r\n\r\n",
         "The job server's answer is not in the chunked coding it announces."},
        {"chunked, chunk longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nGroupA\r\n0\r\n\r\n",
         "The job server's answer is not in the chunked coding it announces."},
    };
    for (const auto& c : cases)
    {
        kx::ClearRecordedAlerts();
        LoopbackServer server([&c](LoopbackServer& s, int client) { s.Send(client, c.reply); });
        EXPECT_EQ(U8(List(server)), "kept") << c.name;
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert}) << c.name;
    }
}

TEST_F(HttpFaults, BodyIsKeptByteForByte)
{
    // A NUL, UTF-8 and a Windows-1252 byte; the server then holds the connection open: the
    // answer is complete at its announced length, without waiting for the close.
    const std::string body("A\0B<br>\xC3\xA9\xE9", 9);
    LoopbackServer server(
        [&body](LoopbackServer& s, int client)
        {
            s.Send(client, "HTTP/1.1 200 OK\r\ncontent-length: 9\r\n\r\n" + body + "trailing");
            LoopbackServer::ClientClosed(client, std::chrono::seconds(30));
        });
    const WideString answer = List(server);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(answer, WideString(std::u16string(u"A\0B<br>\u00E9\u00E9", 8)));
    EXPECT_LT(elapsed, kBound);
}

TEST_F(HttpFaults, UploadingAFolderOrAPipeIsRefusedWithItsReason)
{
    std::atomic<bool> contacted = false;
    LoopbackServer server([&contacted](LoopbackServer&, int) { contacted = true; });
    std::filesystem::create_directories(folder.Path("Designs"));
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0644), 0);

    Remote()->SendUsingHttpPost("http://127.0.0.1/up.php", server.Port(),
                                folder.Text("Designs").c_str(), "A", "Designs");
    Remote()->SendUsingHttpPost("http://127.0.0.1/up.php", server.Port(),
                                folder.Text("pipe").c_str(), "A", "pipe");

    EXPECT_EQ(Alerts(),
              (std::vector<std::string>{
                  "Cannot upload \"" + folder.Text("Designs") + "\": is a folder",
                  "Cannot upload \"" + folder.Text("pipe") + "\": is not a regular file"}));
    EXPECT_FALSE(contacted);
}

TEST_F(HttpFaults, AConnectionResetMidAnswerIsNoAnswer)
{
    // Without a length the close ends the answer; a reset does not: the list would be cut short.
    for (const char* reply : {"HTTP/1.0 200 OK\r\n\r\nGroupA<br>Gro",
                              "HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nGroupA<br>"})
    {
        kx::ClearRecordedAlerts();
        LoopbackServer server(
            [reply](LoopbackServer& s, int client)
            {
                s.Send(client, reply);
                LoopbackServer::Reset(client);
            });
        EXPECT_EQ(U8(List(server)), "kept") << reply;
        ASSERT_EQ(Alerts().size(), 1u) << reply;
        EXPECT_TRUE(Alerts()[0] == "The connection to the job server was lost before its answer ended." ||
                    Alerts()[0] == "The job server's answer ends before its announced length.")
            << Alerts()[0];
        EXPECT_LT(elapsed, kBound);
    }
}

TEST_F(HttpFaults, AChunkedAnswerIsDecoded)
{
    // The server holds the connection open: the last chunk ends the answer.
    LoopbackServer server(
        [](LoopbackServer& s, int client)
        {
            s.Send(client, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6;x=1\r\nGroupA\r\n");
            s.Send(client, "B\r\n<br>Group\xC3\xA9\r\n4\r\n<br>\r\n0\r\nX-Trailer: 1\r\n\r\n");
            LoopbackServer::ClientClosed(client, std::chrono::seconds(30));
        });
    EXPECT_EQ(U8(List(server)), "GroupA<br>Group\xC3\xA9<br>");
    EXPECT_TRUE(Alerts().empty());
    EXPECT_LT(elapsed, kBound);
}

TEST_F(HttpFaults, LineEndsAndQuotesInNamesNeverShapeTheRequest)
{
    LoopbackServer server([](LoopbackServer& s, int client)
                          { s.Send(client, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOK"); });
    // The URL's path and query: encoded, so the request line stays one line.
    WideString answer;
    GetClientList("http://127.0.0.1/list.php?G=a\r\nX-Injected: \"1\"", server.Port(), answer);
    EXPECT_TRUE(Alerts().empty());
    const std::string request = server.LastRequest();
    EXPECT_TRUE(request.starts_with("GET /list.php?G=a%0D%0AX-Injected:%20%221%22 HTTP/1.0\r\nHost: "))
        << request;
    EXPECT_EQ(request.find("\r\nX-Injected"), std::string::npos);

    // Names in the upload's form and a host that is no host name are refused unsent.
    folder.Write("f.txt", "x");
    const struct
    {
        const char* url;
        const char* folder;
        const char* name;
        const char* alert;
    } refused[] = {
        {"http://127.0.0.1/up.php", "GROUPS/A\r\nContent-Type: x", "f.txt", "\\x0D\\x0A"},
        {"http://127.0.0.1/up.php", "GROUPS/A", "f\".txt", "a line end or a quote"},
        {"http://127.0.0.1\r\nX: 1/up.php", "GROUPS/A", "f.txt", "names no host"},
    };
    const std::size_t before = server.Connections();
    for (const auto& c : refused)
    {
        kx::ClearRecordedAlerts();
        runHTTPclient(c.url, server.Port(), folder.Text("f.txt").c_str(), c.folder, c.name);
        ASSERT_EQ(Alerts().size(), 1u) << c.folder << c.name;
        EXPECT_NE(Alerts()[0].find(c.alert), std::string::npos) << Alerts()[0];
    }
    EXPECT_EQ(server.Connections(), before);
}
