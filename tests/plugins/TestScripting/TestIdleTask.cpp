/*
 * Counts the runs of an idle task where scripts can read the count. TestStartup finds the task on
 * the session, installs it at start-up and uninstalls it at shut-down.
 */
#include "TestScriptingIDs.h"

#include "IIdleTask.h"
#include "IK2ServiceRegistry.h"
#include "IScriptArgs.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "Utils.h"

namespace {

class TestIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;

    uint32 RunTask(uint32 appFlags, IdleTimer*) override
    {
        // Any one of these bits puts the run off without counting it: 0x01 does, 0x02 alone does
        // not.
        if (appFlags & 0x3D)
            return kOnFlagChange;
        Utils<IScriptArgs> args;
        if (args) {
            PMString runs;
            // The count is kept as text in the script arguments, not in the task: "4" is read as 4
            // and stored as "5".
            runs.AppendNumber(args->Get("testIdleRuns").GetAsNumber() + 1);
            args->Set("testIdleRuns", runs);
        }
        return 1000;
    }
    const char* TaskName() override { return "kTestIdleTaskKey"; }
};

CREATE_PMINTERFACE(TestIdleTask, kTestIdleTaskImpl)

class TestStartup : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { Install(true); }
    void Shutdown() override { Install(false); }

private:
    static void Install(bool install)
    {
        // Both calls look the task up on the session, so no pointer is kept between start-up and
        // shut-down.
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_ITESTIDLETASK);
        if (task == nullptr)
            return;
        if (install)
            task->InstallTask(0);
        else
            task->UninstallTask();
    }
};

CREATE_PMINTERFACE(TestStartup, kTestStartupImpl)

} // namespace
