#include "httpPOSTMac.h"

#include "CAlert.h"
#include "CyoEncode.h"
#include "ErrorUtils.h"
#include "IKXCORemote.h"
#include "StringUtils.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The job server's multipart layout: 27 hyphens and 7d66d1310bf2.
constexpr const char* kBoundary = "---------------------------7d66d1310bf2";
constexpr const char* kAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
// The largest answer to an upload that is read (the job server answers "OK").
constexpr std::size_t kUploadAnswerLimit = 64 * 1024;
// File bytes read and encoded per piece of an upload (a multiple of 3: no padding inside).
constexpr std::size_t kUploadPiece = 3 * 16384;

HttpLimits limits;

// A host name or IPv4 address: letters, digits, "-" and ".".
bool IsHostName(std::string_view host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c)
                                        { return std::isalnum(c) || c == '-' || c == '.'; });
}

// Bytes of text that cannot be shown (control characters) as "\xNN".
std::string Printable(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text)
    {
        if (c >= 0x20 && c != 0x7F)
            out += char(c);
        else
            out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
    return out;
}

std::string NoHostName(std::string_view host)
{
    return "The job server's address \"" + Printable(host) + "\" names no host.";
}

// The URL's path and query as a request target: bytes that may not stand in a request line
// (control characters, space, quote, bytes beyond ASCII) percent-encoded, "%" and the URL's
// own delimiters kept.
std::string RequestTarget(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string target;
    for (const unsigned char c : path)
    {
        if (c > 0x20 && c < 0x7F && c != '"')
            target += char(c);
        else
            target += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
    return target;
}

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

// Waits until the socket is ready for events; false when the deadline passes first.
bool WaitReady(int fd, short events, Clock::time_point deadline)
{
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, int(std::min<long long>(left, INT_MAX)));
        if (ready > 0)
            return true; // an error or hang-up is reported by the call that follows
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The job server's address as its alerts and standard error name it: host:port.
std::string JobServerAddress(const std::string& host, int port)
{
    return Printable(host) + ":" + std::to_string(port);
}

// An alert of the system's own words with the address they concern: "Timeout (host:port)".
void AlertAt(const char* words, const std::string& address)
{
    Alert(std::string(words) + " (" + address + ")");
}

// Standard error names the job server a connection could not reach, and why.
void LogNoConnection(const std::string& host, int port, const std::string& why)
{
    std::fprintf(stderr, "KestrixConnect: no connection to the job server at %s (%s).\n",
                 JobServerAddress(host, port).c_str(), why.c_str());
}

// The first IPv4 address of host as dotted text; empty (with an alert, and why) when it has none.
std::string lookup_host(const std::string& host, std::string& why)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int failure = host.empty() || host.size() > 99
                            ? EAI_NONAME
                            : getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (failure != 0 || found == nullptr)
    {
        why = std::string("the host name could not be looked up: ") +
              (host.size() > 99 ? "it is longer than 99 characters" : gai_strerror(failure));
        Alert("CouldNotLookUpHostName");
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text,
              sizeof(text));
    freeaddrinfo(found);
    return text;
}

// A connected non-blocking socket, or an invalid one after an alert naming the address (and a
// line on standard error with the cause). Connecting ends at the connect limit or at the request's
// deadline, whichever comes first.
Socket connect_w_to(const std::string& host, int port, Clock::time_point deadline)
{
    std::string why;
    const auto fail = [&](const char* alert, const std::string& reason)
    {
        LogNoConnection(host, port, reason);
        AlertAt(alert, JobServerAddress(host, port));
        return Socket();
    };
    const std::string address = lookup_host(host, why);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    if (address.empty() || inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return fail("Error in connection", why.empty() ? "no IPv4 address" : why);
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsValid())
        return fail("Just an error", std::strerror(errno));
    if (connect(socket.Get(), reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0)
        return socket;
    if (errno != EINPROGRESS)
        return fail(errno == ECONNREFUSED ? "Error in connection" : "Just an error",
                    std::strerror(errno));
    const auto connectDeadline = std::min(deadline, Clock::now() + limits.connect);
    if (!WaitReady(socket.Get(), POLLOUT, connectDeadline))
        return fail("Timeout", "the connection timed out");
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return fail("Error in connection", std::strerror(error != 0 ? error : errno));
    return socket;
}

// Sends every byte before the deadline; false (with an alert) when it cannot. address: the job
// server's, as a time-out names it.
bool send_packet(const Socket& socket, std::string_view data, Clock::time_point deadline,
                 const std::string& address)
{
    while (!data.empty())
    {
        const ssize_t n = send(socket.Get(), data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0)
        {
            data.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            if (WaitReady(socket.Get(), POLLOUT, deadline))
                continue;
            AlertAt("Timeout", address);
            return false;
        }
        Alert("Connection closed by host");
        return false;
    }
    return true;
}

enum class Received
{
    Complete, // the server closed, or `complete` said so
    TimedOut,
    TooLarge,
    Lost,     // the connection failed (reset) before the answer was complete
};

// Reads the answer into out until the server closes or complete(out) holds, before the
// deadline and within limit bytes. A connection error is no end of the answer: Lost.
Received recieve_packet(const Socket& socket, std::string& out, Clock::time_point deadline,
                        std::size_t limit, const std::function<bool(const std::string&)>& complete)
{
    out.clear();
    char buffer[4000];
    for (;;)
    {
        const ssize_t n = recv(socket.Get(), buffer, sizeof(buffer), 0);
        if (n == 0)
            return Received::Complete;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return Received::Lost;
            if (!WaitReady(socket.Get(), POLLIN, deadline))
                return Received::TimedOut;
            continue;
        }
        if (out.size() + std::size_t(n) > limit)
            return Received::TooLarge;
        out.append(buffer, std::size_t(n));
        if (complete(out))
            return Received::Complete;
    }
}

// The status code of an answer that begins with a status line "HTTP/x.y NNN ..." ended by
// CR LF; 0 when it does not.
int StatusCode(std::string_view answer)
{
    const std::size_t lineEnd = answer.find("\r\n");
    const std::size_t space = answer.find(' ');
    if (!answer.starts_with("HTTP/") || lineEnd == std::string_view::npos ||
        space == std::string_view::npos || space + 4 > lineEnd)
        return 0;
    int code = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i)
    {
        if (answer[i] < '0' || answer[i] > '9')
            return 0;
        code = code * 10 + (answer[i] - '0');
    }
    if (space + 4 < lineEnd && answer[space + 4] != ' ')
        return 0;
    return code;
}

std::string StatusLine(const std::string& answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

// Where the body of an answer starts, and the length or the chunked coding its headers announce.
struct AnswerHead
{
    std::size_t bodyStart = std::string::npos;
    std::optional<std::size_t> contentLength;
    bool chunked = false;
};

AnswerHead ReadHead(const std::string& answer)
{
    AnswerHead head;
    const std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos)
        return head;
    head.bodyStart = end + 4;
    std::string headers = answer.substr(0, end + 2);
    std::transform(headers.begin(), headers.end(), headers.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (const std::size_t coding = headers.find("\r\ntransfer-encoding:"); coding != std::string::npos)
    {
        const std::size_t lineEnd = headers.find("\r\n", coding + 2);
        head.chunked = headers.substr(coding, lineEnd - coding).find("chunked") != std::string::npos;
        return head; // the coding, not a length, tells where the body ends
    }
    const std::size_t at = headers.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return head;
    std::size_t i = at + 17;
    while (i < headers.size() && (headers[i] == ' ' || headers[i] == '\t'))
        ++i;
    const std::size_t first = i;
    std::size_t length = 0;
    for (; i < headers.size() && headers[i] >= '0' && headers[i] <= '9'; ++i)
    {
        if (length > (SIZE_MAX - 9) / 10)
            return head;
        length = length * 10 + std::size_t(headers[i] - '0');
    }
    if (i > first)
        head.contentLength = length;
    return head;
}

enum class Chunks
{
    Complete,  // the last chunk and the trailer's end are in
    Partial,   // more is to come
    Malformed, // no chunked body
};

// Reads a chunked body as it comes in: each Scan goes on from the chunk where the last one
// stopped, so that checking a growing answer for its end costs what came in.
class ChunkedReader
{
public:
    // Scans coded (the whole body received so far) on from where the last scan stopped;
    // appends the data of each whole chunk to body when given (extensions and trailers skipped).
    Chunks Scan(std::string_view coded, std::string* body)
    {
        for (;;)
        {
            const std::string_view rest = coded.substr(m_next);
            const std::size_t lineEnd = rest.find("\r\n");
            if (m_inTrailer)
            {
                if (lineEnd == std::string_view::npos)
                    return Chunks::Partial;
                m_next += lineEnd + 2;
                if (lineEnd == 0)
                    return Chunks::Complete;
                continue;
            }
            if (lineEnd == std::string_view::npos)
                return rest.size() > 1024 ? Chunks::Malformed : Chunks::Partial;
            std::size_t size = 0, digits = 0;
            for (; digits < lineEnd && std::isxdigit(static_cast<unsigned char>(rest[digits])); ++digits)
            {
                if (digits >= 15)
                    return Chunks::Malformed;
                const char c = char(std::tolower(static_cast<unsigned char>(rest[digits])));
                size = size * 16 + std::size_t(c <= '9' ? c - '0' : c - 'a' + 10);
            }
            if (digits == 0 || (digits < lineEnd && rest[digits] != ';' && rest[digits] != ' ' &&
                                rest[digits] != '\t'))
                return Chunks::Malformed;
            if (size == 0)
            {
                m_next += lineEnd + 2;
                m_inTrailer = true;
                continue;
            }
            const std::string_view data = rest.substr(lineEnd + 2);
            if (data.size() < size + 2)
                return Chunks::Partial;
            if (data.substr(size, 2) != "\r\n")
                return Chunks::Malformed;
            if (body != nullptr)
                body->append(data.substr(0, size));
            m_next += lineEnd + 2 + size + 2;
        }
    }

private:
    std::size_t m_next = 0;
    bool m_inTrailer = false;
};

// Text of the answer's bytes, NUL bytes included: UTF-8, other bytes as Windows-1252.
WideString BytesToText(std::string_view bytes)
{
    std::u16string text;
    for (;;)
    {
        const std::size_t nul = bytes.find('\0');
        text += StringUtils::DecodeCString(bytes.substr(0, nul));
        if (nul == std::string_view::npos)
            break;
        text += u'\0';
        bytes.remove_prefix(nul + 1);
    }
    return WideString(std::move(text));
}

// Reads an answer to its end (the length its headers announce, its last chunk, or the server's
// close) within limit bytes and checks it: a status line of a 2xx status and the whole body.
// body = the body, decoded when chunked; false after an alert that says what was wrong.
bool ReadWholeAnswer(const Socket& socket, Clock::time_point deadline, std::size_t limit,
                     std::string& body, const std::string& address)
{
    // The answer is complete once the body has the length the headers announce.
    AnswerHead head;
    ChunkedReader chunks;
    auto complete = [&head, &chunks](const std::string& received)
    {
        if (head.bodyStart == std::string::npos)
            head = ReadHead(received);
        if (head.bodyStart == std::string::npos)
            return false;
        if (head.chunked)
            return chunks.Scan(std::string_view(received).substr(head.bodyStart), nullptr) !=
                   Chunks::Partial;
        return head.contentLength && received.size() >= head.bodyStart + *head.contentLength;
    };
    std::string received;
    switch (recieve_packet(socket, received, deadline, limit, complete))
    {
    case Received::TimedOut:
        AlertAt("Timeout", address);
        return false;
    case Received::TooLarge:
        Alert("The job server's answer is larger than " + std::to_string(limit) + " bytes.");
        return false;
    case Received::Lost:
        Alert("The connection to the job server was lost before its answer ended.");
        return false;
    case Received::Complete:
        break;
    }
    if (received.empty())
    {
        Alert("Connection closed by host");
        return false;
    }
    const int status = StatusCode(received);
    if (status == 0)
    {
        Alert("The job server's answer has no HTTP status line.");
        return false;
    }
    if (status < 200 || status > 299)
    {
        Alert(StatusLine(received));
        return false;
    }
    head = ReadHead(received);
    if (head.bodyStart == std::string::npos)
    {
        Alert("The job server's answer ends inside its headers.");
        return false;
    }
    std::string_view whole(received);
    whole.remove_prefix(head.bodyStart);
    if (head.chunked)
    {
        body.clear();
        switch (ChunkedReader().Scan(whole, &body))
        {
        case Chunks::Complete:
            return true;
        case Chunks::Partial:
            Alert("The job server's answer ends before its last chunk.");
            return false;
        case Chunks::Malformed:
            Alert("The job server's answer is not in the chunked coding it announces.");
            return false;
        }
    }
    if (head.contentLength)
    {
        if (whole.size() < *head.contentLength)
        {
            Alert("The job server's answer ends before its announced length.");
            return false;
        }
        whole = whole.substr(0, *head.contentLength);
    }
    body = std::string(whole);
    return true;
}

// The host of url, and its path (query included) in path; nothing, after an alert naming it,
// when the host is no host name. A port written in url is not used: the caller's is.
std::optional<std::string> RequestHost(const PMString& url, std::string& path)
{
    PMString host, urlPath;
    int urlPort = 80;
    ParseURL(url, host, urlPath, urlPort);
    std::string hostText = host.GetUTF8String();
    if (!IsHostName(hostText))
    {
        Alert(NoHostName(hostText));
        return std::nullopt;
    }
    path = urlPath.GetUTF8String();
    return hostText;
}

void FetchList(const PMString& url, int port, WideString& answer)
{
    const auto deadline = Clock::now() + limits.request;
    std::string path;
    const std::optional<std::string> host = RequestHost(url, path);
    if (!host)
        return;
    const std::string& hostText = *host;
    std::string target = RequestTarget(path);
    if (!target.starts_with('/'))
        target.insert(0, "/"); // no path, or a query right after the host
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + hostText + ":" +
                                std::to_string(port) + "\r\nConnection: Close\r\n\r\n";
    const std::string address = JobServerAddress(hostText, port);
    const Socket socket = connect_w_to(hostText, port, deadline);
    if (!socket.IsValid() || !send_packet(socket, request, deadline, address))
        return;
    std::string body;
    if (ReadWholeAnswer(socket, deadline, limits.maxListBytes, body, address))
        answer = BytesToText(body);
}

// The upload's file, or nothing (with an alert naming the reason when it exists).
std::optional<std::uintmax_t> UploadableSize(const std::string& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    if (fs::is_directory(status))
    {
        Alert("Cannot upload \"" + file + "\": is a folder");
        return std::nullopt;
    }
    if (!fs::is_regular_file(status))
    {
        Alert("Cannot upload \"" + file + "\": is not a regular file");
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return std::nullopt;
    return size;
}

enum class Uploaded
{
    Delivered,    // the job server answered the whole upload with a 2xx status
    NotConnected, // no connection was made: nothing was sent
    Failed,
};

Uploaded Upload(const PMString& url, int port, const PMString& localFile,
                const PMString& remoteFolder, const PMString& remoteName)
{
    const std::string file = localFile.GetUTF8String();
    const auto size = UploadableSize(file);
    if (!size)
        return Uploaded::Failed;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Uploaded::Failed;
    const std::uintmax_t base64Size = 4 * ((*size + 2) / 3);
    const std::uintmax_t startedMegabytes = (*size + (1u << 20) - 1) >> 20;
    const auto deadline =
        Clock::now() + limits.request + limits.uploadPerMegabyte * startedMegabytes;

    std::string path;
    const std::optional<std::string> host = RequestHost(url, path);
    if (!host)
        return Uploaded::NotConnected;
    const std::string& hostText = *host;
    // The form's values stand in quoted header parameters and lines of their own, which the
    // job server reads without decoding: a line end or a quote would change the request.
    for (const PMString* name : {&remoteFolder, &remoteName})
        if (const std::string text = name->GetUTF8String(); text.find_first_of("\r\n\"") != std::string::npos)
        {
            Alert("Cannot upload \"" + file + "\": the name \"" + Printable(text) +
                  "\" holds a line end or a quote, which the job server cannot take.");
            return Uploaded::Failed;
        }
    const std::string hostAndPort = hostText + ":" + std::to_string(port);
    const std::string delimiter = std::string("--") + kBoundary;

    // The job server reads the folder value with the double quote that follows it.
    const std::string bodyStart = delimiter + "\r\n" +
                                  "Content-Disposition: form-data; name=\"filepath\"\r\n\r\n" +
                                  remoteFolder.GetUTF8String() + "\"\r\n" + delimiter + "\r\n" +
                                  "Content-Disposition: form-data; name=\"filename\"; filename=\"" +
                                  remoteName.GetUTF8String() + "\"\r\n" +
                                  "Content-Type: application/octet-stream\r\n\r\n";
    const std::string bodyEnd = "\r\n" + delimiter + "--";
    const std::uintmax_t bodyLength = bodyStart.size() + base64Size + bodyEnd.size();
    const std::string headers = "POST /" + RequestTarget(path) + " HTTP/1.1\r\n" +
                                "Accept: " + kAccept + "\r\n" + "Referer: http://" + hostAndPort +
                                "\r\n" + "Host: " + hostAndPort + "\r\n" +
                                "Content-Type: multipart/form-data; boundary=" + kBoundary +
                                "\r\n" + "Content-Length: " + std::to_string(bodyLength) + "\r\n" +
                                "Connection: Keep-Alive\r\n" + "Cache-Control: no-cache\r\n\r\n";

    const std::string address = JobServerAddress(hostText, port);
    const Socket socket = connect_w_to(hostText, port, deadline);
    if (!socket.IsValid())
        return Uploaded::NotConnected;
    if (!send_packet(socket, headers + bodyStart, deadline, address))
        return Uploaded::Failed;
    std::string piece(kUploadPiece, '\0');
    std::string base64(4 * (kUploadPiece / 3), '\0');
    for (std::uintmax_t left = *size; left > 0;)
    {
        const std::size_t want = std::size_t(std::min<std::uintmax_t>(left, kUploadPiece));
        if (!in.read(piece.data(), std::streamsize(want)))
        {
            Alert("Cannot upload \"" + file + "\": it could not be read to its end");
            return Uploaded::Failed;
        }
        const auto encoded = CyoEncode::Base64Encode(base64.data(), piece.data(), want);
        if (!send_packet(socket, std::string_view(base64.data(), encoded), deadline, address))
            return Uploaded::Failed;
        left -= want;
    }
    if (!send_packet(socket, bodyEnd, deadline, address))
        return Uploaded::Failed;

    // A 2xx status announces success only when the whole answer came: one cut short may stand
    // for a job the server did not finish taking.
    std::string body;
    return ReadWholeAnswer(socket, deadline, kUploadAnswerLimit, body, address)
               ? Uploaded::Delivered
               : Uploaded::Failed;
}

} // namespace

void SetHttpLimits(const HttpLimits& newLimits)
{
    limits = newLimits;
}

HttpLimits GetHttpLimits()
{
    return limits;
}

void ParseURL(const PMString& url, PMString& host, PMString& path, int& port)
{
    const std::string text = url.GetUTF8String();
    std::size_t at = text.starts_with("http://") ? 7 : 0;
    std::string hostText, portText, pathText;
    // A query ends the host (and the port) too: "127.0.0.1?JobTask=..." names 127.0.0.1.
    while (at < text.size() && text[at] != '/' && text[at] != ':' && text[at] != '?')
        hostText += text[at++];
    if (at < text.size() && text[at] == ':')
        for (++at; at < text.size() && text[at] != '/' && text[at] != '?'; ++at)
            portText += text[at];
    if (at < text.size())
        pathText = text.substr(at);
    host = PMString(hostText);
    path = PMString(pathText);
    port = PMString(portText).GetAsNumber();
    if (port == 0)
        port = 80;
}

// Both requests are called from plug-in interfaces: nothing may leave them as an exception.
void GetClientList(const PMString& url, int port, WideString& answer)
{
    try
    {
        FetchList(url, port, answer);
    }
    catch (const std::exception& failure)
    {
        Alert(std::string("The list could not be fetched: ") + failure.what());
    }
}

void runHTTPclient(const PMString& url, int port, const PMString& localFile,
                   const PMString& remoteFolder, const PMString& remoteName)
{
    Uploaded outcome = Uploaded::Failed;
    try
    {
        outcome = Upload(url, port, localFile, remoteFolder, remoteName);
    }
    catch (const std::exception& failure)
    {
        Alert(std::string("The file could not be uploaded: ") + failure.what());
    }
    // The caller reads the outcome from the global error code.
    ErrorUtils::PMSetGlobalErrorCode(outcome == Uploaded::Delivered      ? kSuccess
                                     : outcome == Uploaded::NotConnected ? kKXCONoConnectionError
                                                                         : kFailure);
}
