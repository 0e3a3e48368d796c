// The job server's HTTP transport: a multipart/form-data POST that uploads one file as Base64
// text, and a GET that fetches a list. One TCP connection per request, bounded by one deadline
// for the whole request, so that the host's main thread never waits longer than that; every
// failure is shown in an alert and nothing throws.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <chrono>
#include <cstddef>

// Uploads localFile with the form field "filepath" = remoteFolder and the file part named
// remoteName; the file is read and encoded piece by piece. Nothing happens when the file does
// not exist or cannot be opened; a folder or another file that is no regular file, a remote
// name with a line end or a quote, and a URL whose host is no host name are refused with an
// alert naming the reason. Bytes of the URL that may not stand in a request line are sent
// percent-encoded. The global error code is kSuccess when the job server
// answered with a 2xx status, kKXCONoConnectionError (IKXCORemote.h) when no connection was made
// (nothing was sent), kFailure otherwise (also for a file that was not sent). Each failed
// connection names the host and port it tried on standard error.
void runHTTPclient(const PMString& url, int port, const PMString& localFile,
                   const PMString& remoteFolder, const PMString& remoteName);
// answer = the body of the server's answer to an HTTP/1.0 GET of url, byte for byte (NUL
// bytes included; UTF-8, other bytes as Windows-1252). The answer must begin with an HTTP
// status line of a 2xx status and stay within the list size limit; a chunked answer is decoded.
// Otherwise, when the connection is lost before the answer's end (announced by its length, its
// last chunk or the server's close), and when the request does not end within its deadline,
// an alert tells why and answer is unchanged; a failed connection names the host and port it
// tried on standard error.
void GetClientList(const PMString& url, int port, WideString& answer);
// host and path of url ("http://" optional): the host ends at "/", ":", "?" or the end, the
// path (query included) starts at the "/" or "?" after the host and its port; port = the URL's
// port text, 80 when it has none.
void ParseURL(const PMString& url, PMString& host, PMString& path, int& port);

// Limits of every request.
struct HttpLimits
{
    // Setting up the connection.
    std::chrono::milliseconds connect{5000};
    // The whole request: connecting, sending and reading the answer.
    std::chrono::milliseconds request{15000};
    // Added to an upload's deadline per started MiB of the file.
    std::chrono::milliseconds uploadPerMegabyte{1000};
    // The largest list answer read (status line and headers included).
    std::size_t maxListBytes = 4 * 1024 * 1024;
};
void SetHttpLimits(const HttpLimits& limits);
HttpLimits GetHttpLimits();
