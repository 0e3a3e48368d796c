// The plug-in's entry: GetPlugIn hands the host the resources and the registered factories.
#include "KxULID.h"
#include "PlugIn.h"

extern const PlugInResources kKxULResources;
DECLARE_PLUGIN_ENTRY(kKxULResources)

// The four implementations the plug-in registers when it is loaded; naming them here documents
// the set (the whole archive is linked, nothing is stripped).
void DontDeadStrip()
{
    [[maybe_unused]] constexpr ImplementationID kRegistered[] = {
        kKxULActionComponentImpl, kKxULDialogControllerImpl, kKxULDialogObserverImpl,
        kKxULWorkspaceObserverImpl};
}
