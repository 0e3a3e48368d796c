// The job server's HTTP transport: a multipart/form-data POST that uploads one file as Base64
// text, and a GET that fetches a list. One blocking TCP connection per request, bounded by
// time-outs so that the host's main thread never hangs; every failure is shown in an alert.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>

// Uploads localFile with the form field "filepath" = remoteFolder and the file part named
// remoteName. Nothing happens when the file cannot be read.
void runHTTPclient(const PMString& url, int port, const PMString& localFile,
                   const PMString& remoteFolder, const PMString& remoteName);
// answer = the body of the server's answer to an HTTP/1.0 GET of url (status line and headers
// removed); unchanged when the request failed.
void GetClientList(const PMString& url, int port, WideString& answer);
// host and path of url ("http://" optional); port = the URL's port text, 80 when it has none.
void ParseURL(const PMString& url, PMString& host, PMString& path, int& port);

// Time-outs in seconds: connecting, and each send or receive (defaults 5 and 15).
void SetHttpTimeouts(int connectSeconds, int ioSeconds);
