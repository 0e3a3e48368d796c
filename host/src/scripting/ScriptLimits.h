#pragma once
// The limits of one script run, enforced by the engine itself: Duktape (built by deps.cmake with
// its interrupt counter and a few checks of its own, see DuktapeOverrides.h.in) asks
// KxScriptTimeIsUp every few thousand instructions, after every native call, every few
// regular-expression steps, at each element an Array built-in touches, every megabyte a String
// search compares and whenever an error is thrown; every allocation of the run's heap goes
// through an allocator that counts the bytes in use, and the script's text that the host copies
// out of the heap counts with them. Once the deadline has passed or the memory
// limit was hit, the engine throws at each further instruction and native call and large
// allocations fail, so the script ends even inside a catch or finally clause or a long built-in
// (a join, a replace, a regular expression): the error unwinds to the host.

#include <duktape.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace kx {

struct ScriptLimits {
    std::chrono::steady_clock::time_point deadline;
    // Set by a DeadlineWatch (ScriptWatchdog.h) on `deadline` once it has passed.
    std::atomic<bool> deadlinePassed = false;
    std::size_t memoryLimit = 0;
    // What happened first; sticky until the run ends.
    bool timedOut = false;
    bool outOfMemory = false;
    // False while the host sets up the heap; the script's values are converted and its heap
    // torn down (finalizers run) with the limits still enforced.
    bool enforced = true;
    // Native calls let through although the run must stop: the host sets one while it reads
    // the line of the error that stopped the run from the engine's lineNumber getter.
    int exemptNativeCalls = 0;
    std::size_t bytesInUse = 0;
    // Bytes of the script's text that the host holds for the native call in progress (copied out
    // of the heap: arguments, script data); they count against the memory limit until it returns.
    std::size_t callBytes = 0;

    // Whether the script must stop now (and records why).
    bool MustStop();
    // Whether `bytes` more may be held beside the heap and callBytes (records an overrun); false
    // once the script must stop.
    bool MayHold(std::size_t bytes);
    // MustStop, after a native call returns.
    bool MustStopAfterNativeCall();
};

// A heap whose allocations and execution are held to `limits`, which must outlive it; nullptr
// when even the heap cannot be made.
duk_context* CreateLimitedHeap(ScriptLimits& limits, duk_fatal_function fatal);

} // namespace kx
