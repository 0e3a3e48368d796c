// The bases of the idle refresh that it could not read over a connection ("mySQL", "ODBC"), each
// told once: from then on the refresh leaves it alone on the main thread (its items stay as they
// were, nothing is told again, no connection is tried there), and every 30 s a worker thread
// asks it for its columns. Once it answers, it is forgotten: the next pass reads it, and a
// failure is told again. Main thread only.
#pragma once

#include "PMString.h"

#include <chrono>

// While one lives (the idle refresh), the bases told are left alone; outside, every pass asks.
class KXSQLUnreadSourcesScope
{
public:
    KXSQLUnreadSourcesScope();
    ~KXSQLUnreadSourcesScope();
    KXSQLUnreadSourcesScope(const KXSQLUnreadSourcesScope&) = delete;
    KXSQLUnreadSourcesScope& operator=(const KXSQLUnreadSourcesScope&) = delete;
};

// Whether a fetch of the pass leaves the base of settings alone now: inside the scope, told, and
// not found readable since (a worker that found it so lets it go here).
bool KXSQLSourceLeftAlone(const PMString& settings);
// Why the base was told unreadable, while it is left alone; empty when it was not told, or is
// read again.
PMString KXSQLSourceToldWhy(const PMString& settings);
// Within the pass (while the scope lives): why a worker that fetched the base of settings for the
// pass could not read it (its connection failed, or it did not answer in time), so that the pass
// tells it in those words without asking the base again.
void KXSQLSourceWhyKnown(const PMString& settings, const PMString& why);
// What KXSQLSourceWhyKnown said of the base in this pass; empty when nothing.
PMString KXSQLSourceKnownWhy(const PMString& settings);
// The refresh told the base of settings unreadable, with why (other connection types are told
// again at every pass, as they cost nothing to ask).
void KXSQLSourceTold(const PMString& settings, const PMString& why);
// The pass read it.
void KXSQLSourceRead(const PMString& settings);
// Ends the workers' questions and forgets every base (the tests between cases).
void KXSQLForgetUnreadSources();
// Forgets every base; the workers' questions that have not ended once until has come are left to
// end by themselves (the idle task uninstalled, the host's shut-down).
void KXSQLLeaveUnreadSources(std::chrono::steady_clock::time_point until);
// How long a base is left alone before a worker asks it again (30 s; the tests shorten it).
void KXSQLSetUnreadSourceWait(std::chrono::milliseconds wait);
