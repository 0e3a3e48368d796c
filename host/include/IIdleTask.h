#pragma once
// Idle tasks: work the host runs on its main thread between user events.
//
// A plug-in's task derives from CIdleTask, sits on a host object (usually the session) and is
// installed with the delay before its first run:
//
//   class KXSQLIdleTask : public CIdleTask {
//   public:
//       using CIdleTask::CIdleTask;
//       uint32 RunTask(uint32 appFlags, IdleTimer*) override
//       {
//           if (appFlags & 0x3D)
//               return kOnFlagChange;        // busy: ask again when the flags change
//           ...
//           return 5000;                     // run again in 5 s
//       }
//       const char* TaskName() override { return "kKXSQLIdleTaskKey"; }
//   };
//
//   InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_IKXSQLIDLETASK);
//   if (task) task->InstallTask(0);
//
// The host keeps a reference to each installed task until it is uninstalled or the host shuts
// down.

#include "BaseTypes.h"
#include "CPMUnknown.h"

// Application flags handed to RunTask: states of the application a task may wait out.
inline constexpr uint32 kModalDialogUp = 0x01;     // a modal dialog or alert is open
inline constexpr uint32 kInBackground = 0x02;      // the application is not the front one
inline constexpr uint32 kMouseTracking = 0x04;     // a mouse button is held down
inline constexpr uint32 kMenuTracking = 0x08;      // a menu is open
inline constexpr uint32 kTextEditing = 0x10;       // the user is typing
inline constexpr uint32 kCommandProcessing = 0x20; // a command or script is running

// Answers of RunTask besides a delay in milliseconds.
inline constexpr uint32 kOnFlagChange = 0xFFFFFFFE; // (-2) run again when the application flags change
inline constexpr uint32 kEndOfTime = 0xFFFFFFFF;    // (-1) do not run again: the task is uninstalled

// How much of the current idle moment is left.
class IdleTimer {
public:
    virtual ~IdleTimer() = default;
    virtual uint32 MillisecondsLeft() const = 0;
};

class IIdleTask : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIDLETASK;

    // Does the task's work and answers the delay in milliseconds until its next run, or
    // kOnFlagChange, or kEndOfTime.
    virtual uint32 RunTask(uint32 appFlags, IdleTimer* timeCheck) = 0;
    virtual const char* TaskName() = 0;
    // Installs the task to run first after `millisecondsBeforeFirstRun`; a task already
    // installed gets the new delay. Nothing happens when no host runs.
    virtual void InstallTask(uint32 millisecondsBeforeFirstRun) = 0;
    // Uninstalls the task; nothing happens when it is not installed.
    virtual void UninstallTask() = 0;
};

// Base of a plug-in's idle task: installs and uninstalls itself through the host's idle task
// manager. The derived class gives RunTask and TaskName.
class CIdleTask : public CPMUnknown<IIdleTask> {
public:
    explicit CIdleTask(IPMUnknown* boss) : CPMUnknown(boss) {}
    void InstallTask(uint32 millisecondsBeforeFirstRun) override;
    void UninstallTask() override;
};

// The host's idle task manager, on the session. Installed tasks run in the order they were
// installed; a task installed while tasks run waits for the next round.
class IIdleTaskMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIDLETASKMGR;

    virtual void InstallTask(IIdleTask* task, uint32 millisecondsBeforeFirstRun) = 0;
    virtual void UninstallTask(IIdleTask* task) = 0;
    virtual bool16 IsTaskInstalled(const IIdleTask* task) const = 0;
    virtual int32 GetTaskCount() const = 0;

    virtual uint32 GetApplicationFlags() const = 0;
    virtual void SetApplicationFlags(uint32 flags) = 0;

    // The host's clock of idle time: moves only when the host (or a test) advances it.
    virtual void AdvanceTime(uint32 milliseconds) = 0;
    // Runs each task that is due now (its delay has passed, or it waits for a flag change and
    // the flags changed); answers how many ran. A task that throws is uninstalled.
    virtual int32 RunDueTasks() = 0;
    // Milliseconds until the next task is due (0 when one is due now); kEndOfTime when no task
    // waits for time.
    virtual uint32 MillisecondsUntilNextTask() const = 0;
    // Uninstalls every task (the host does at shut-down).
    virtual void UninstallAllTasks() = 0;
};
