// KXSQLIdleTask: keeps linked page items current while the application is idle.
#include "KXSQLIdleTask.h"

#include "CAlert.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLID.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"

namespace
{

// Application states the refresh waits out: a modal dialog, the mouse or a menu tracked, text
// being typed, a command running (not the application being in the background).
constexpr uint32 kBusyFlags = 0x3D;
constexpr uint32 kRefreshDelay = 5000;

} // namespace

class KXSQLIdleTask : public CIdleTask
{
public:
    using CIdleTask::CIdleTask;

    uint32 RunTask(uint32 appFlags, IdleTimer*) override
    {
        if (appFlags & kBusyFlags)
            return kOnFlagChange;
        RefreshOpenDocuments();
        return kRefreshDelay;
    }

    const char* TaskName() override { return "kKXSQLIdleTaskKey"; }
};

CREATE_PMINTERFACE(KXSQLIdleTask, kKXSQLIdleTaskImpl)

void InstallKXSQLIdleTask(bool install)
{
    ISession* session = GetExecutionContextSession();
    if (session == nullptr)
        return;
    InterfacePtr<IIdleTask> task(session, IID_IKXSQLIDLETASK);
    if (task == nullptr)
        return;
    if (install)
        task->InstallTask(0);
    else
        task->UninstallTask();
}

void RefreshOpenDocuments()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication() : nullptr);
    if (application == nullptr)
    {
        CAlert::InformationAlert("No App");
        return;
    }
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    if (documents == nullptr)
    {
        CAlert::InformationAlert("No DOCLIST");
        return;
    }
    for (int32 i = documents->GetDocCount() - 1; i >= 0; --i)
    {
        IDocument* document = documents->GetNthDoc(i);
        if (document == nullptr)
            continue;
        UIDList items(document->GetDocumentDataBase());
        GetPageItemList(document->GetDocumentDataBase(), items);
        releaseGroup(items);
        UpdateItemsInList(document, items, false, PMString(), "Quillmark");
    }
}
