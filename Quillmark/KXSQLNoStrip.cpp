// The plug-in's entry: GetPlugIn hands the host the resources and the registered factories.
#include "KXSQLNoStrip.h"
#include "PlugIn.h"

extern const PlugInResources kKXSQLResources;
DECLARE_PLUGIN_ENTRY(kKXSQLResources)

// Names the implementations the plug-in registers; it documents the set (the whole archive is
// linked, nothing is stripped) and does nothing when run.
void DontDeadStrip()
{
    [[maybe_unused]] constexpr auto registered = kKXSQLRegisteredImplementations;
}
