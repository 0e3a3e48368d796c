#pragma once
// The idle task manager on the session (IIdleTaskMgr, IIdleTask.h).

#include "IIdleTask.h"
#include "ImplementationFactory.h"

namespace kx {

ImplementationFactory IdleTaskMgrFactory();

} // namespace kx
