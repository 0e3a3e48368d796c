#include "objectmodel/HostServices.h"

#include "CPMUnknown.h"
#include "DocumentInUse.h"
#include "IIdleTask.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ImplementationFactory.h"
#include "PlugInResources.h"
#include "objectmodel/ClassRegistry.h"
#include "objectmodel/IdleTaskMgr.h"
#include "scripting/ScriptEngine.h"

#include <algorithm>
#include <chrono>
#include <thread>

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

int RunIdleTasksFor(unsigned milliseconds, bool realTime)
{
    InterfacePtr<IIdleTaskMgr> idleTasks(GetExecutionContextSession(), UseDefaultIID());
    // The host is not idle while it works on a document: a script that a build or the refresh pass
    // runs (a pre-script, a script base) would start the refresh pass inside it.
    if (idleTasks == nullptr || DocumentInUse::HostIsWorking())
        return 0;
    using Clock = std::chrono::steady_clock;
    // A task waiting for a flag change is looked at this often in real time.
    constexpr uint32 kRealTimeStep = 50;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    std::uint64_t left = milliseconds;
    int runs = idleTasks->RunDueTasks();
    // Asked by a script, the idle time ends with the script's limit.
    while (left > 0 && !ScriptRunMustStop()) {
        std::uint64_t step = std::min<std::uint64_t>(idleTasks->MillisecondsUntilNextTask(), left);
        if (realTime) {
            step = std::min<std::uint64_t>(step, kRealTimeStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
            const Clock::time_point now = Clock::now();
            const long long elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
            last = now;
            step = static_cast<std::uint64_t>(std::max(elapsed, 0LL));
            const long long total = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            left = total >= static_cast<long long>(milliseconds) ? 0 : milliseconds - static_cast<std::uint64_t>(total);
        } else {
            // A task that asks to run again at once still lets a millisecond pass.
            step = std::max<std::uint64_t>(step, 1);
            left -= std::min(step, left);
        }
        idleTasks->AdvanceTime(static_cast<uint32>(step));
        runs += idleTasks->RunDueTasks();
    }
    return runs;
}

} // namespace kx
