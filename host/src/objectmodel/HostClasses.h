#pragma once
// The host's own classes and implementations (session, application, workspace, utilities,
// page items), registered like a plug-in's under kHostPluginID.

namespace kx
{

void RegisterHostClasses();
void UnregisterHostClasses();

} // namespace kx
