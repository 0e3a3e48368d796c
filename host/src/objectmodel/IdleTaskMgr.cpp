/*
 * Keeps the session's idle tasks and runs those that are due, on a clock of its own that moves
 * only through AdvanceTime. InstallTask schedules a task, RunDueTasks calls it, and its answer
 * goes back as the next delay, a wait for a flag change, or the end of the task. Callers alternate
 * AdvanceTime and RunDueTasks, using MillisecondsUntilNextTask to size the step. Tasks may install
 * or uninstall tasks while they run, so a round refers to entries by serial number. CIdleTask's
 * methods reach the manager through the execution context session and do nothing when it has none.
 */
#include "objectmodel/IdleTaskMgr.h"

#include "ISession.h"
#include "InterfacePtr.h"
#include "objectmodel/HexID.h"
#include "ui/AlertCenter.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace kx {

namespace {

class NoTimeLimit : public IdleTimer {
public:
    uint32 MillisecondsLeft() const override { return std::numeric_limits<uint32>::max(); }
};

class IdleTaskMgr : public CPMUnknown<IIdleTaskMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ~IdleTaskMgr() override { m_entries.clear(); }

    void InstallTask(IIdleTask* task, uint32 delay) override
    {
        if (task == nullptr)
            return;
        Entry* entry = Find(task);
        // Installing a task a second time keeps its entry and replaces its schedule, so a task has
        // one entry at most.
        if (entry == nullptr) {
            // The added reference belongs to the entry's InterfacePtr, so the task outlives its
            // caller's pointer.
            task->AddRef();
            m_entries.push_back({InterfacePtr<IIdleTask>(task), 0, false, 0, ++m_lastSerial});
            entry = &m_entries.back();
        }
        Schedule(*entry, delay);
    }

    void UninstallTask(IIdleTask* task) override
    {
        std::erase_if(m_entries, [task](const Entry& entry) { return entry.task.get() == task; });
    }

    bool16 IsTaskInstalled(const IIdleTask* task) const override
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [task](const Entry& e) { return e.task.get() == task; });
    }

    int32 GetTaskCount() const override { return static_cast<int32>(m_entries.size()); }

    uint32 GetApplicationFlags() const override { return m_flags; }
    void SetApplicationFlags(uint32 flags) override { m_flags = flags; }

    void AdvanceTime(uint32 milliseconds) override { m_now += milliseconds; }

    int32 RunDueTasks() override
    {
        // A task that runs the idle tasks itself gets nothing run: the outer round is still on.
        if (m_running)
            return 0;
        m_running = true;
        // Serials are collected first because a task can change m_entries during the loop; a task
        // installed meanwhile waits for a later round.
        std::vector<std::uint64_t> due;
        for (const Entry& entry : m_entries) {
            if (IsDue(entry))
                due.push_back(entry.serial);
        }
        int32 ran = 0;
        NoTimeLimit timer;
        for (std::uint64_t serial : due) {
            Entry* entry = FindSerial(serial);
            if (entry == nullptr) // uninstalled by a task that ran before it
                continue;
            IIdleTask* running = entry->task.get();
            running->AddRef();
            InterfacePtr<IIdleTask> keepAlive(running); // the task may be uninstalled while it runs
            // Starting from kEndOfTime means that a task which throws is uninstalled below.
            uint32 answer = kEndOfTime;
            try {
                // Nobody is asked anything while idle work runs.
                ScopedUnattendedAlerts unattended;
                answer = running->RunTask(m_flags, &timer);
            } catch (...) {
                std::fprintf(stderr, "pagehost: the idle task %s failed and was uninstalled\n", SafeName(running));
            }
            ++ran;
            // Looked up again because the run may have moved the entries. A task that uninstalled
            // and reinstalled itself has a new serial, so its answer is dropped and the new
            // schedule stands.
            entry = FindSerial(serial);
            if (entry == nullptr) // it uninstalled itself
                continue;
            if (answer == kEndOfTime)
                UninstallTask(running);
            else
                Schedule(*entry, answer);
        }
        m_running = false;
        return ran;
    }

    uint32 MillisecondsUntilNextTask() const override
    {
        std::uint64_t next = kEndOfTime;  // no task waits for time
        for (const Entry& entry : m_entries) {
            if (IsDue(entry))
                return 0;
            // The entry is not due here, so its due time is greater than m_now and the subtraction
            // cannot wrap.
            if (!entry.waitingForFlagChange)
                next = std::min<std::uint64_t>(next, entry.due - m_now);
        }
        return static_cast<uint32>(next);
    }

    void UninstallAllTasks() override { m_entries.clear(); }

private:
    struct Entry {
        InterfacePtr<IIdleTask> task;
        std::uint64_t due;
        bool waitingForFlagChange;
        uint32 flagsWhenAsked;
        std::uint64_t serial;
    };

    static const char* SafeName(IIdleTask* task)
    {
        try {
            const char* name = task->TaskName();
            return name != nullptr ? name : "";
        } catch (...) {
            return "";
        }
    }

    // Turns a delay or kOnFlagChange into a schedule: at m_now 1000, an answer of 250 is due at
    // 1250. After a run the flags are read anew, so a change the task made itself does not wake
    // it.
    void Schedule(Entry& entry, uint32 answer)
    {
        entry.waitingForFlagChange = answer == kOnFlagChange;
        entry.flagsWhenAsked = m_flags;
        entry.due = entry.waitingForFlagChange ? 0 : m_now + answer;
    }

    bool IsDue(const Entry& entry) const
    {
        return entry.waitingForFlagChange ? m_flags != entry.flagsWhenAsked : entry.due <= m_now;
    }

    Entry* Find(const IIdleTask* task)
    {
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [task](const Entry& e) { return e.task.get() == task; });
        return found != m_entries.end() ? &*found : nullptr;
    }

    Entry* FindSerial(std::uint64_t serial)
    {
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [serial](const Entry& e) { return e.serial == serial; });
        return found != m_entries.end() ? &*found : nullptr;
    }

    std::vector<Entry> m_entries;
    // Idle milliseconds since the manager was made, in 64 bits so that adding a 32-bit delay does
    // not wrap.
    std::uint64_t m_now = 0;
    std::uint64_t m_lastSerial = 0;
    uint32 m_flags = 0;
    bool m_running = false;
};

InterfacePtr<IIdleTaskMgr> SessionIdleTaskMgr()
{
    return InterfacePtr<IIdleTaskMgr>(GetExecutionContextSession(), UseDefaultIID());
}

} // namespace

ImplementationFactory IdleTaskMgrFactory()
{
    return MakeFactory<IdleTaskMgr>(kIdleTaskMgrImpl);
}

} // namespace kx

void CIdleTask::InstallTask(uint32 millisecondsBeforeFirstRun)
{
    if (InterfacePtr<IIdleTaskMgr> manager = kx::SessionIdleTaskMgr())
        manager->InstallTask(this, millisecondsBeforeFirstRun);
}

void CIdleTask::UninstallTask()
{
    if (InterfacePtr<IIdleTaskMgr> manager = kx::SessionIdleTaskMgr())
        manager->UninstallTask(this);
}
