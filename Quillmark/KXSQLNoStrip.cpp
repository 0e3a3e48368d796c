// The plug-in's entry: GetPlugIn hands the host the resources and the registered factories.
#include "KXSQLID.h"
#include "PlugIn.h"

extern const PlugInResources kKXSQLResources;
DECLARE_PLUGIN_ENTRY(kKXSQLResources)

// The implementations the plug-in registers when it is loaded, in the order the suite lists
// them; naming them here documents the set (the whole archive is linked, nothing is stripped).
void DontDeadStrip()
{
    [[maybe_unused]] constexpr ImplementationID kRegistered[] = {
        kKXSQLScriptProviderImpl, kKXSQLDataImpl,     kKXSQLSetDataCmdImpl,
        kKXSQLDataPersistImpl,    kKXSQLIdleTaskImpl, kKXSQLStartupShutdownImpl,
        kKXSQLRemoteImpl,
    };
}
