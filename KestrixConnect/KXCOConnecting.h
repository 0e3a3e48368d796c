// Connections to servers and data sources, and the statements sent over them, are waited for
// where they can be left: on a thread of their own, waited for at most one deadline, and on the
// host's main thread only as long as the person or the script that started the work lets it. A
// driver that reads a server's greeting byte by byte, or waits for a statement's answer from a
// server that never sends it, would otherwise hold the caller for minutes.
#pragma once

#include "KXCOSockets.h"
#include "PMString.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The times every MySQL and ODBC connection waits at most: to be made (reached, greeted, logged
// in, a SQLite database's lock waited out), and for the answer of each statement (a lock another
// session holds included) on the host's main thread.
struct KXCOConnectionLimits
{
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds answer{10000};
};
void SetKXCOConnectionLimits(const KXCOConnectionLimits& limits);
KXCOConnectionLimits GetKXCOConnectionLimits();
// The whole seconds (at least 1) a driver or client library that bounds its connection itself is
// given: a second less than the connection time, so that it fails first, in its own words
// ("Lost connection to server at 'handshake: ...'"), where it can.
unsigned int DriverConnectSeconds();
// The read, write and query time-outs of a statement's answer that a driver or client library
// is given: half as long again as the answer time, so that on the host's main thread the answer
// time alone ends a wait (measured from the answer's last row, where the library's time-outs
// run from its last byte or the statement's start), and the statement is then ended on the
// server. On a worker thread, which nothing waits for, they bound the statement.
unsigned int DriverAnswerSeconds();
// How long a statement waits for a lock another session holds: two seconds less than the answer
// time (at least one), so that the server fails it first, as a lock, in its own words.
unsigned int DriverLockWaitSeconds();

enum class KXCOConnecting
{
    kEnded,    // the work returned in time (made or failed: its own result tells)
    kTimedOut, // not within its time
    kStopped,  // the person cancelled it, or the script that started the work must stop
    // Not started: a statement of the same source left earlier at its deadline still runs (its
    // driver or server did not stop it, or could not be told to) and did not end within this
    // wait's time.
    kEarlierStillRunning,
};

// One wait: what is shown while it lasts on the main thread, the source it asks (at most one
// left wait per source runs on, below), its time, and, for a statement, a count the work moves on
// as its answer comes (when the answer starts, and with each row): the time runs from the last
// move, so that an answer whose rows keep coming is read to its end.
struct KXCOWait
{
    PMString title;
    std::string source;
    std::chrono::milliseconds limit;
    const std::atomic<unsigned long>* progress = nullptr;
    // For a driver that reads a whole answer within one call: the whole packets its connection has
    // received so far (KXCOSocketWatch), looked at while the wait lasts. Each moves the wait on as
    // a row does (a row is a packet); bytes that complete none (a server or a link that drips
    // them) do not, however many come.
    std::function<std::uint64_t()> packets = nullptr;
    // The same for a driver whose protocol the relay does not know: what its connection has
    // received so far. What comes in pieces of a row's size moves the wait on as a row does (a
    // row comes in one piece, kRowPieceBytes or more a TCP segment), and so does every KiB,
    // however it comes; a server that drips a byte now and then (a byte a segment) still meets
    // the deadline.
    std::function<KXCOReceived()> received = nullptr;
    // Called when the work is left: shuts its connection down and tells its server to stop it
    // where it can (within a wait of its own, EndLeavably), so that it does not run on there
    // after the caller has gone on or the process has ended, and so that its thread ends and the
    // source's next wait need not wait for it.
    std::function<void()> end = nullptr;
    bool connecting = false; // a connection being made, not a statement
};

// How a wait ended, how long it took, and how long it had waited since the work last moved on
// (the whole wait for work without progress).
struct KXCOWaited
{
    KXCOConnecting outcome = KXCOConnecting::kEnded;
    std::chrono::milliseconds took{0};
    std::chrono::milliseconds sinceProgress{0};
};

// Runs work on a thread of its own and waits for it. On the main thread the wait shows a
// cancellable progress bar titled wait.title once it lasts (DorvelTaskStop.h); on a worker thread
// (KXCOWorkerThread.h) only the time ends it. When work has not returned by then, it is left: the
// thread keeps what work holds (let it capture shared state and copies only) and lets it go when
// the driver returns; the connector's code stays loaded until the process ends (wait.end tells
// the driver or the server to stop it). While a left work of the same source still runs, a new
// one first waits for it within its own time (a source has at most one left thread): one that
// has not ended by then ends the new wait without starting it, as its own would (a connection
// left earlier), or as kEarlierStillRunning (a statement).
KXCOWaited RunLeavably(std::function<void()> work, const KXCOWait& wait);

// Runs end, which tells a driver or a server to stop a statement (empty when it did, else why
// not), where it can be left: on a thread of its own, waited for up to the connection time, on
// the main thread also until the person cancels it or the script that started the work must stop
// (not before its bar, titled title, shows: a server that answers is told in that time). Answers
// end's answer, or why it was left ("it was not ended within 10 s", "its end was cancelled").
std::string EndLeavably(std::function<std::string()> end, const PMString& title);

// RunLeavably for a connection, within the connection time.
KXCOConnecting ConnectLeavably(std::function<void()> connect, const PMString& title,
                               const std::string& source,
                               std::chrono::milliseconds* took = nullptr);

// The words of a connection that was left: "the connection was not made within 10 s" or "the
// connection was cancelled"; empty for kEnded.
std::string LeftConnectionWords(KXCOConnecting outcome);
// The words of a connection that was made but left while it read its session from the server's
// process list: "the connection was made, but its session was not read from the server's process
// list within 10 s", or LeftConnectionWords' for another outcome.
std::string LeftSessionReadWords(KXCOConnecting outcome);
// The words of a statement that was left: "no new row within 10 s" (before its first row, no
// answer) or "the wait for its answer was cancelled"; empty for kEnded.
std::string LeftStatementWords(KXCOConnecting outcome);
// Whether a failure after waited (its time since the work last moved on) came in limit's last
// moments: a connection's driver's own time-out (given a second less than limit), or a server's
// limit of a statement, rather than an answer.
bool RanIntoDeadline(std::chrono::milliseconds waited, std::chrono::milliseconds limit);

// While a build or a refresh pass lives (a KXCODeadlineMemory, held through IKXCOWaitScope), a
// source that ran into the deadline on the main thread, or whose wait the person or the script
// ended, is not asked again: its connections fail at once with the words it failed with, so that
// a build waits about one deadline for a server that does not answer, however many times it asks.
// Main thread only; worker threads neither note nor are refused.
class KXCODeadlineMemory
{
public:
    KXCODeadlineMemory();
    ~KXCODeadlineMemory();
    KXCODeadlineMemory(const KXCODeadlineMemory&) = delete;
    KXCODeadlineMemory& operator=(const KXCODeadlineMemory&) = delete;
};
void NoteSourceRanIntoDeadline(const std::string& source, const std::string& words);
// The words the source failed with, while the memory lives and holds it.
std::optional<std::string> SourceRanIntoDeadline(const std::string& source);

// How many left connections and statements still wait for their driver; WaitForLeftConnections
// waits until none does (the tests; the process's end does not wait).
int LeftConnectionsRunning();
void WaitForLeftConnections();
