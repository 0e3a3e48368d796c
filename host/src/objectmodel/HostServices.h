#pragma once
// Host services that plug-ins install into: the idle task manager on the session and the
// ready-made service provider for start-up services.

class ISession;

namespace kx {

void RegisterHostServices();

// Uninstalls every idle task of the session: installed tasks hold their objects (often the
// session itself), so the host does this before it lets the session go.
void UninstallIdleTasks(ISession* session);

} // namespace kx
