#include "httpPOSTMac.h"

#include "CAlert.h"
#include "CyoEncode.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
// The job server's multipart layout: 27 hyphens and 7d66d1310bf2.
constexpr const char* kBoundary = "---------------------------7d66d1310bf2";
constexpr const char* kAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

int connectSeconds = 5;
int ioSeconds = 15;

void Alert(const std::string& text)
{
    CAlert::InformationAlert(PMString(text));
}

// A socket closed when it goes.
class Socket
{
public:
    explicit Socket(int fd = -1) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket(Socket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The first IPv4 address of host as dotted text; empty (with an alert) when it has none.
std::string lookup_host(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || host.size() > 99 ||
        getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
    {
        Alert("CouldNotLookUpHostName");
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text,
              sizeof(text));
    freeaddrinfo(found);
    return text;
}

// A connected socket with send and receive time-outs, or an invalid one after an alert.
Socket connect_w_to(const std::string& host, int port)
{
    const std::string address = lookup_host(host);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    if (address.empty() || inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
    {
        Alert("Error in connection");
        return Socket();
    }
    Socket socket(::socket(AF_INET, SOCK_STREAM, 0));
    if (!socket.IsValid())
    {
        Alert("Just an error");
        return Socket();
    }
    const int flags = fcntl(socket.Get(), F_GETFL, 0);
    fcntl(socket.Get(), F_SETFL, flags | O_NONBLOCK);
    if (connect(socket.Get(), reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
    {
        if (errno != EINPROGRESS)
        {
            Alert(errno == ECONNREFUSED ? "Error in connection" : "Just an error");
            return Socket();
        }
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(socket.Get(), &writable);
        timeval wait{connectSeconds, 0};
        if (select(socket.Get() + 1, nullptr, &writable, nullptr, &wait) <= 0)
        {
            Alert("Timeout");
            return Socket();
        }
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        {
            Alert("Error in connection");
            return Socket();
        }
    }
    fcntl(socket.Get(), F_SETFL, flags);
    timeval io{ioSeconds, 0};
    setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &io, sizeof(io));
    setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &io, sizeof(io));
    return socket;
}

// Sends every byte; false (with an alert) when the connection fails or times out.
bool send_packet(const Socket& socket, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size())
    {
        const ssize_t n = send(socket.Get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
        {
            Alert(errno == EAGAIN || errno == EWOULDBLOCK ? "Timeout"
                                                          : "Connection closed by host");
            return false;
        }
        sent += std::size_t(n);
    }
    return true;
}

// Reads until the server closes (or, with untilStatusLine, until the status line is in);
// false (with the alert "Timeout") when the server stops answering.
bool recieve_packet(const Socket& socket, std::string& out, bool untilStatusLine = false)
{
    out.clear();
    char buffer[4000];
    for (;;)
    {
        const ssize_t n = recv(socket.Get(), buffer, sizeof(buffer), 0);
        if (n == 0)
            return true;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
            {
                Alert("Timeout");
                return false;
            }
            return true;
        }
        out.append(buffer, std::size_t(n));
        if (untilStatusLine && out.find("\r\n") != std::string::npos)
            return true;
    }
}

// The status code of an HTTP answer; 0 when it has no status line.
int StatusCode(const std::string& answer)
{
    if (!answer.starts_with("HTTP/"))
        return 0;
    const std::size_t space = answer.find(' ');
    return space == std::string::npos ? 0 : std::atoi(answer.c_str() + space + 1);
}

std::string StatusLine(const std::string& answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

} // namespace

void SetHttpTimeouts(int connect, int io)
{
    connectSeconds = connect;
    ioSeconds = io;
}

void ParseURL(const PMString& url, PMString& host, PMString& path, int& port)
{
    const std::string text = url.GetUTF8String();
    std::size_t at = text.starts_with("http://") ? 7 : 0;
    std::string hostText, portText, pathText;
    while (at < text.size() && text[at] != '/' && text[at] != ':')
        hostText += text[at++];
    if (at < text.size() && text[at] == ':')
        for (++at; at < text.size() && text[at] != '/'; ++at)
            portText += text[at];
    if (at < text.size())
        pathText = text.substr(at);
    host = PMString(hostText);
    path = PMString(pathText);
    port = PMString(portText).GetAsNumber();
    if (port == 0)
        port = 80;
}

void GetClientList(const PMString& url, int port, WideString& answer)
{
    PMString host, path;
    int urlPort = 80;
    ParseURL(url, host, path, urlPort);
    const std::string hostText = host.GetUTF8String();
    std::string target = path.GetUTF8String();
    if (target.empty())
        target = "/";
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + hostText + ":" +
                                std::to_string(port) + "\r\nConnection: Close\r\n\r\n";
    const Socket socket = connect_w_to(hostText, port);
    if (!socket.IsValid() || !send_packet(socket, request))
        return;
    std::string received;
    if (!recieve_packet(socket, received))
        return;
    const int status = StatusCode(received);
    if (status != 0 && (status < 200 || status > 299))
    {
        Alert(StatusLine(received));
        return;
    }
    const std::size_t bodyStart = received.find("\r\n\r\n");
    if (status != 0)
        received.erase(0, bodyStart == std::string::npos ? received.size() : bodyStart + 4);
    answer = WideString(received);
}

void runHTTPclient(const PMString& url, int port, const PMString& localFile,
                   const PMString& remoteFolder, const PMString& remoteName)
{
    std::ifstream in(localFile.GetUTF8String(), std::ios::binary);
    if (!in)
        return;
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    if (in.bad())
        return;
    std::string base64(4 * ((content.size() + 2) / 3), '\0');
    if (!content.empty())
        base64.resize(CyoEncode::Base64Encode(base64.data(), content.data(), content.size()));

    PMString host, path;
    int urlPort = 80;
    ParseURL(url, host, path, urlPort);
    const std::string hostText = host.GetUTF8String();
    const std::string hostAndPort = hostText + ":" + std::to_string(port);
    const std::string delimiter = std::string("--") + kBoundary;

    // The job server reads the folder value with the double quote that follows it.
    std::string body = delimiter + "\r\n" +
                       "Content-Disposition: form-data; name=\"filepath\"\r\n\r\n" +
                       remoteFolder.GetUTF8String() + "\"\r\n" + delimiter + "\r\n" +
                       "Content-Disposition: form-data; name=\"filename\"; filename=\"" +
                       remoteName.GetUTF8String() + "\"\r\n" +
                       "Content-Type: application/octet-stream\r\n\r\n" + base64 + "\r\n" +
                       delimiter + "--";
    const std::string headers = "POST /" + path.GetUTF8String() + " HTTP/1.1\r\n" +
                                "Accept: " + kAccept + "\r\n" + "Referer: http://" +
                                hostAndPort + "\r\n" + "Host: " + hostAndPort + "\r\n" +
                                "Content-Type: multipart/form-data; boundary=" + kBoundary +
                                "\r\n" + "Content-Length: " + std::to_string(body.size()) +
                                "\r\n" + "Connection: Keep-Alive\r\n" +
                                "Cache-Control: no-cache\r\n\r\n";

    const Socket socket = connect_w_to(hostText, port);
    if (!socket.IsValid() || !send_packet(socket, headers + body))
        return;
    std::string answer;
    if (!recieve_packet(socket, answer, true))
        return;
    const int status = StatusCode(answer);
    if (status < 200 || status > 299)
        Alert(answer.empty() ? std::string("Connection closed by host") : StatusLine(answer));
}
