#pragma once
// The host's user-interface classes: widgets, dialogs, the application's managers and the
// palette utility. Registered with the host's own classes.

namespace kx
{

void RegisterUIHostClasses();
// Hides the shown panels and closes the open dialogs (their observers detach) while the session
// is still whole; called at the start of shut-down.
void CloseUserInterface();

} // namespace kx
