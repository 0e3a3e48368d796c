#pragma once
// The limits of one script run, enforced by the engine itself: Duktape (built by deps.cmake with
// its interrupt counter) asks KxScriptTimeIsUp every few thousand instructions, and every
// allocation of the run's heap goes through an allocator that counts the bytes in use. Once
// the deadline has passed or the memory limit was hit, the engine throws at each further
// instruction and every allocation fails, so the script ends even inside a catch or finally
// clause or a long native call (a join, a replace): the error unwinds to the host.

#include <duktape.h>

#include <chrono>
#include <cstddef>

namespace kx {

struct ScriptLimits {
    std::chrono::steady_clock::time_point deadline;
    std::size_t memoryLimit = 0;
    // What happened; sticky until the run ends.
    bool timedOut = false;
    bool outOfMemory = false;
    // False once the script has returned, so that the host can read its result and tear down.
    bool enforced = true;
    std::size_t bytesInUse = 0;

    // Whether the script must stop now (and records why).
    bool MustStop();
};

// A heap whose allocations and execution are held to `limits`, which must outlive it; nullptr
// when even the heap cannot be made.
duk_context* CreateLimitedHeap(ScriptLimits& limits, duk_fatal_function fatal);

} // namespace kx
