// The workspace folder button: asks for a folder, shows it (naming one that is not there) and
// lists its client groups.

#include "CAlert.h"
#include "CObserver.h"
#include "DorvelDialogHandlers.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "IWidgetParent.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxULDroplist.h"
#include "KxULFindClientGroups.h"
#include "KxULGetSetDialog.h"
#include "KxULID.h"
#include "KxULUpload.h"

class KxULWorkspaceWidgetObserver : public CObserver
{
public:
    explicit KxULWorkspaceWidgetObserver(IPMUnknown* boss) : CObserver(boss) {}

    void AutoAttach() override { AttachTo(this, IID_ITRISTATECONTROLDATA); }
    void AutoDetach() override { DetachFrom(this, IID_ITRISTATECONTROLDATA); }

    void Update(const ClassID& change, ISubject*, const PMIID&, void*) override
    {
        if (change != kTrueStateMessage)
            return;
        PMString folder;
        DorvelSelectFolder(folder);
        if (folder.empty())
            return;
        InterfacePtr<IWidgetParent> parent(this, UseDefaultIID());
        InterfacePtr<IPanelControlData> panel(
            parent != nullptr
                ? static_cast<IPanelControlData*>(parent->QueryParentFor(IID_IPANELCONTROLDATA))
                : nullptr);
        if (panel == nullptr)
            return;
        SetText(panel.get(), kKxULWorkspaceFileWidgetID, folder);
        // A chooser can hand back a folder that is gone by now: its groups would just be empty.
        if (const PMString problem = WorkspaceFolderProblem(folder); !problem.empty())
            CAlert::InformationAlert(problem);
        PMString groups;
        FindClientGroupsFolders(groups, folder, PMString());
        FillTextInDropList(groups, QueryStringList(kKxULClientGroupWidgetID, panel.get()).get(),
                           PMString());
    }
};

CREATE_PMINTERFACE(KxULWorkspaceWidgetObserver, kKxULWorkspaceObserverImpl)
