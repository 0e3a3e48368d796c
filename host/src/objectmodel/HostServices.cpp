#include "objectmodel/HostServices.h"

#include "CPMUnknown.h"
#include "IIdleTask.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ImplementationFactory.h"
#include "PlugInResources.h"
#include "objectmodel/ClassRegistry.h"
#include "objectmodel/IdleTaskMgr.h"

namespace kx {

namespace {

class StartupShutdownProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return kStartupShutdownService; }
};

constexpr InterfaceEntry kSessionAddIns[] = {{IID_IIDLETASKMGR, kIdleTaskMgrImpl}};

} // namespace

void RegisterHostServices()
{
    ClassRegistry& registry = TheClassRegistry();
    registry.AddFactory(IdleTaskMgrFactory(), kHostPluginID);
    registry.AddFactory(MakeFactory<StartupShutdownProvider>(kStartupShutdownProviderImpl), kHostPluginID);
    registry.AddAddIn({kSessionBoss, kSessionAddIns}, kHostPluginID);
}

void UninstallIdleTasks(ISession* session)
{
    if (InterfacePtr<IIdleTaskMgr> idleTasks{session, UseDefaultIID()})
        idleTasks->UninstallAllTasks();
}

} // namespace kx
