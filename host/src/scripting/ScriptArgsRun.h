#pragma once
// The script-argument store's levels as one script run sees them. A caller of a script (a
// plug-in running an item script, a script base, a build's pre- or post-script) saves the store,
// sets the script's arguments, runs it, reads its answers and restores the store: the levels
// saved before the run are the callers'. While the run lasts a restore of the script's does not
// reach them, and when it ends the levels the script saved and did not restore are dropped, so
// that the caller's restore brings back the caller's own set whatever the script did.

#include "IScriptArgs.h"
#include "InterfacePtr.h"

#include <cstddef>

namespace kx {

class ScriptArgsRun {
public:
    ScriptArgsRun();
    ~ScriptArgsRun();
    ScriptArgsRun(const ScriptArgsRun&) = delete;
    ScriptArgsRun& operator=(const ScriptArgsRun&) = delete;

private:
    InterfacePtr<IScriptArgs> m_store;
    std::size_t m_previousFloor = 0;
};

} // namespace kx
