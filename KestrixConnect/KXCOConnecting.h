// Connections to servers and data sources are made where they can be left: on a thread of
// their own, waited for at most the connection time, and on the host's main thread only as long
// as the person or the script that started the work lets it. A driver that reads a server's
// greeting byte by byte, each within its own time, would otherwise hold the caller for minutes.
#pragma once

#include "PMString.h"

#include <chrono>
#include <functional>
#include <string>

// The times every MySQL and ODBC connection waits at most: to be made (reached, greeted, logged
// in, a SQLite database's lock waited out), and for each answer of a statement.
struct KXCOConnectionLimits
{
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds answer{120000};
};
void SetKXCOConnectionLimits(const KXCOConnectionLimits& limits);
KXCOConnectionLimits GetKXCOConnectionLimits();
// The whole seconds (at least 1) a driver or client library that bounds its connection itself is
// given: a second less than the connection time, so that it fails first, in its own words
// ("Lost connection to server at 'handshake: ...'"), where it can.
unsigned int DriverConnectSeconds();
// The answer time in whole seconds (at least 1), for the drivers' own keys.
unsigned int DriverAnswerSeconds();

enum class KXCOConnecting
{
    kEnded,    // connect returned in time (made or failed: its own result tells)
    kTimedOut, // not within the connection time
    kStopped,  // the person cancelled it, or the script that started the work must stop
};

// Runs connect on a thread of its own and waits for it. On the main thread the wait shows a
// cancellable progress bar titled `title` once it lasts (DorvelTaskStop.h); on a worker thread
// (KXCOWorkerThread.h) only the time ends it. When connect has not returned by then, it is left:
// the thread keeps what connect holds (let it capture shared state only) and lets it go when
// the driver returns; the connector's code stays loaded until the process ends.
KXCOConnecting ConnectLeavably(std::function<void()> connect, const PMString& title);

// The words of a connection that was left: "the connection was not made within 10 s" or "the
// connection was cancelled"; empty for kEnded.
std::string LeftConnectionWords(KXCOConnecting outcome);

// How many left connections still wait for their driver; WaitForLeftConnections waits until
// none does (the tests; the process's end does not wait).
int LeftConnectionsRunning();
void WaitForLeftConnections();
