/*
 * Counts the worker scopes alive on each thread, so that nested scopes keep alerts silent until
 * the outermost one ends.
 */
#include "KXCOWorkerThread.h"

#include "CAlert.h"

namespace
{
thread_local int workerScopes = 0;
} // namespace

KXCOWorkerThreadScope::KXCOWorkerThreadScope()
{
    ++workerScopes;
}

KXCOWorkerThreadScope::~KXCOWorkerThreadScope()
{
    --workerScopes;
}

bool KXCOOnWorkerThread()
{
    return workerScopes > 0;
}

void KXCOAlert(const PMString& text)
{
    if (!KXCOOnWorkerThread())
        CAlert::InformationAlert(text);
}
