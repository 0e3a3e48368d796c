// The refresh of every open document, run by the idle task every five seconds.
#pragma once

#include "PMString.h"

class IDataBase;
class IDocument;

// Installs (delay 0) or uninstalls the idle task on the session (uninstalled, it cancels every
// record fetch and leaves those still in a driver to end by themselves: shut-down does not wait
// for them); nothing without one.
void InstallKXSQLIdleTask(bool install);
// How a pass over an unchanged document takes the records it fetches again
// (KXSQLBackgroundFetch.h): fetched here, on the main thread, or, as the idle task does, on a
// worker thread, left to the next pass.
enum class KXSQLRecordFetch
{
    kWait,
    kAside,
};

// Refreshes the open documents from the last to the first. Alerts raised during the refresh
// are unattended when it runs as an idle task.
void RefreshOpenDocuments(KXSQLRecordFetch fetch = KXSQLRecordFetch::kWait);
// Why the latest refresh pass of the document that looked at the base of these settings (an
// item's, as stored) could not read it, or, for a file base, found no record of key (the item's)
// in it, as it told on standard error; empty when it read that record, or none looked at it yet.
PMString WhyRefreshDidNotRead(const IDataBase* dataBase, const PMString& settings,
                              const PMString& key);
