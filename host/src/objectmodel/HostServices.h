#pragma once
// Host services that plug-ins install into: the idle task manager on the session and the
// ready-made service provider for start-up services.

class ISession;

namespace kx {

void RegisterHostServices();

// Uninstalls every idle task of the session: installed tasks hold their objects (often the
// session itself), so the host does this before it lets the session go.
void UninstallIdleTasks(ISession* session);

// Runs the session's idle tasks for `milliseconds` of idle time and answers how many task runs
// there were. In real time the host sleeps until the next task is due; otherwise the idle clock
// jumps from one due time to the next, so the tasks run as they would in that time, at once.
// While the host works on a document (DocumentInUse::HostIsWorking) none runs and no time passes;
// once the script in progress must stop (ScriptRunMustStop), no more time passes.
int RunIdleTasksFor(unsigned milliseconds, bool realTime);

} // namespace kx
