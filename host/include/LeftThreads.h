// Threads that plug-ins leave running when they give up waiting for them (a database driver that
// does not answer, a fetch still running when the host quits). The host does not wait for them
// at its end: while any may still run, the process ends without the libraries' teardown, which
// would pull the state of a library from under a thread still inside it.
#pragma once

namespace kx
{

// A plug-in left a thread running; it calls LeftThreadEnded when (and if) the thread ends.
void LeftThreadStarted();
void LeftThreadEnded();
// How many left threads may still run.
int LeftThreadsRunning();

} // namespace kx
