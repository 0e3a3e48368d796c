// The records of an unchanged document fetched again on a worker thread, so that the idle
// refresh does not hold the main thread for them. Every function is for the main thread.
#pragma once

#include "KXSQLCurrentItems.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class IDataBase;

// The items of an unchanged document whose record changed, as ItemsWithChangedRecords answers
// them (unreadable included), with the "mySQL" and "ODBC" records fetched on a worker thread
// over its own connections, at most one fetch per document. A call without a fetch of the
// document starts one and answers nullopt; the next call takes it once it has ended, and while it
// still runs answers no item (the items stay as they were; the fetch is taken by a later pass).
// Asked to wait, it drops the fetch and checks the records here, on the main thread, where each
// wait ends at the deadline or when cancelled: a worker is never joined there. A fetch started
// from another change stamp is dropped and a new one started. A source whose connection failed
// on the worker, or that did not answer it in time, is counted unreadable with the worker's words
// (KXSQLSourceWhyKnown), not asked again. What the worker cannot answer exactly otherwise (other
// connection types, a word-styling file that does not read as text, a base that delivers no
// column, so that its alerts are shown as always) is fetched on the main thread when the fetch
// is taken.
std::optional<std::vector<UID>> ChangedRecordsFetchedAside(const IDataBase* document,
                                                           std::uint64_t changeStamp,
                                                           const KXSQLCurrentItems& items,
                                                           bool wait, const PMString& product,
                                                           std::vector<PMString>* unreadable);
// The answer of the document's fetch whatever stamp it started from (a document edited since: its
// records still answer for the items the edit left alone); no item while it still runs (it stays
// pending); nullopt without a fetch.
std::optional<std::vector<UID>> TakeRecordFetch(const IDataBase* document,
                                                std::vector<PMString>* unreadable);
// Starts the document's fetch of the items' records for the next pass, unless one is pending or
// the worker has nothing to fetch (the idle task's pass that took a fetch: each pass then takes
// what the pass before it started, so a changed row shows at the second pass after the change).
void StartRecordFetch(const IDataBase* document, std::uint64_t changeStamp,
                      const KXSQLCurrentItems& items, const PMString& product);
// Whether the document's fetch is running or waits to be taken.
bool RecordFetchPending(const IDataBase* document);
// The document's fetch is for the change stamp its starting pass left (a pass that found every
// item it checked current).
void RestampRecordFetch(const IDataBase* document, std::uint64_t changeStamp);
// Drops the fetch of a document that changed: cancelled, it ends by itself and is joined by a
// later call once it has ended.
void DropRecordFetch(const IDataBase* document);
// Drops the fetches of every document but those (the open ones).
void KeepRecordFetchesOf(const std::vector<const IDataBase*>& documents);
// Whether a fetch is running or waits to be taken.
bool RecordFetchesPending();
// Whether a fetch is running.
bool RecordFetchesRunning();
// Cancels every fetch and waits for each to end (the tests between cases).
void EndRecordFetches();
// Cancels every fetch; those still running once until has come are left to end by themselves
// (the idle task uninstalled, the host's shut-down: nothing waits for a driver).
void LeaveRecordFetches(std::chrono::steady_clock::time_point until);
