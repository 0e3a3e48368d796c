// KXSQLStartupShutdown: the refresh idle task runs from host start-up to shut-down.
#include "CPMUnknown.h"
#include "IK2ServiceRegistry.h"
#include "ImplementationFactory.h"
#include "KXSQLID.h"
#include "KXSQLIdleTask.h"

class KXSQLStartupShutdown : public CPMUnknown<IStartupShutdownService>
{
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { InstallKXSQLIdleTask(true); }
    void Shutdown() override { InstallKXSQLIdleTask(false); }
};

CREATE_PMINTERFACE(KXSQLStartupShutdown, kKXSQLStartupShutdownImpl)
