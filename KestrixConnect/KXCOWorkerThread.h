// A fetch of the connector made on a worker thread: alerts belong to the host's main thread,
// so while a KXCOWorkerThreadScope lives on a thread, the back ends' failures are not shown
// there (their status and empty answers tell the caller) and their diagnostics are not written.
#pragma once

#include "PMString.h"

class KXCOWorkerThreadScope
{
public:
    KXCOWorkerThreadScope();
    ~KXCOWorkerThreadScope();
    KXCOWorkerThreadScope(const KXCOWorkerThreadScope&) = delete;
    KXCOWorkerThreadScope& operator=(const KXCOWorkerThreadScope&) = delete;
};

bool KXCOOnWorkerThread();
// CAlert::InformationAlert, except on a worker thread.
void KXCOAlert(const PMString& text);
