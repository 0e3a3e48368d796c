#pragma once
// The JavaScript engine behind the host's script runner: one Duktape heap per run, the host's
// object model installed in it, the run held to a time and a memory limit by the engine itself
// (ScriptLimits.h), and every failure turned into a result for the caller.

#include "BaseTypes.h"
#include "PMString.h"

#include <duktape.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

struct ScriptRunOptions {
    // Stands for the file in error messages.
    std::string name = "script";
    // Zero: the host's limit (DefaultScriptTimeLimit); RunScriptParams::kNoTimeLimit: none.
    std::chrono::milliseconds timeLimit{0};
    // Bytes the script's heap may hold; zero: the host's limit (DefaultScriptMemoryLimit).
    std::size_t memoryLimit = 0;
    // The script's global array `arguments`.
    std::vector<PMString> arguments;
    // Called with the fresh heap's context after the object model is installed (tests add their
    // own globals); it must leave the value stack as it found it.
    std::function<void(duk_context*)> prepare;
};

struct ScriptOutcome {
    ErrorCode result = kSuccess;
    PMString errorMessage;
    int32 errorLine = 0;
    PMString value;
};

// Runs a script given as UTF-8 text. Never throws.
ScriptOutcome RunJavaScript(std::string_view source, const ScriptRunOptions& options);

// Runs in progress at once, the outermost counted. A script (one of the suite's, run by a build
// that a script started) that would start inside this many is refused without running, and every
// native call in progress then (the calls that led to it, such as the builds that ran the
// scripts on the way) throws "the script FILE was not run: scripts nest at most 8 deep ..." as
// it returns, a build among them stopping at its next record (ScriptRunMustStop). Nesting without
// end would overflow the stack.
inline constexpr int kMaxScriptRunDepth = 8;

// Whether the innermost script run in progress must stop: its time is up, its memory limit was
// hit, or a run nested too deep is being unwound (kMaxScriptRunDepth). False when no script runs.
// A long task that a script's native call started (a catalogue build) ends early on it, as a
// person's cancel would end it.
bool ScriptRunMustStop();

// For the host's calls back into a script's heap (its responders): whether the run of the heap
// must stop for its limits, in which case no code of it runs. The first time a run is found so,
// the reason is told on standard error ("pagehost: a script responder failed: the script ran
// longer than 2000 ms and was stopped"), once for the run, not once for each call back.
bool ScriptResponderMustStop(duk_context* heap);

// Text that the host copies out of a script counts against the memory limit of the innermost run
// in progress: `bytes` held until the native call in progress returns. False, and the run is
// stopped for its memory, when they do not fit beside its heap; true when no script runs.
bool HoldForScriptCall(std::size_t bytes);
// Whether the innermost run may have `bytes` that the host keeps beyond its native call (the
// script-argument store's text) beside its heap; false, and the run is stopped for its memory,
// when they do not fit. True when no script runs.
bool ScriptRunMayKeep(std::size_t bytes);

struct ScriptLimits;

// Memory the host takes for a part of a native call's work (a snippet's parsed tree): held
// against the innermost run's memory limit, as HoldForScriptCall holds text, until the hold
// goes. Held() is false, and the run is stopped for its memory, when it does not fit beside the
// heap; true when no script runs.
class ScriptMemoryHold {
public:
    explicit ScriptMemoryHold(std::size_t bytes);
    ~ScriptMemoryHold();
    ScriptMemoryHold(const ScriptMemoryHold&) = delete;
    ScriptMemoryHold& operator=(const ScriptMemoryHold&) = delete;
    bool Held() const { return m_held; }

private:
    ScriptLimits* m_limits = nullptr; // the run held against; nil when none
    std::size_t m_bytes = 0;
    bool m_held = true;
};

// The limit of a run whose parameters give none; 60 s unless set.
std::chrono::milliseconds DefaultScriptTimeLimit();
void SetDefaultScriptTimeLimit(std::chrono::milliseconds limit);

// The memory a run's heap may hold unless its options say otherwise; 512 MB unless set (zero
// restores that).
inline constexpr std::size_t kDefaultScriptMemoryLimit = std::size_t(512) * 1024 * 1024;
std::size_t DefaultScriptMemoryLimit();
void SetDefaultScriptMemoryLimit(std::size_t bytes);

// Installs the host's object model (app, alerts, output) into a fresh heap; defined with the
// object model.
void InstallScriptObjectModel(duk_context* ctx);

// Runs `body` for a native function: a C++ exception it throws becomes a JavaScript Error with
// the exception's text; what HoldForScriptCall counted for it no longer counts once it returns.
// `body` must not call Duktape functions that throw (duk_require_*, duk_error, a push that
// allocates much) while C++ objects with destructors are alive, except inside PushProtected; it
// pushes its result and returns the count, as a Duktape native function does.
duk_ret_t CallNative(duk_context* ctx, duk_ret_t (*body)(duk_context*));

// Thrown by PushProtected when the engine threw inside it (an allocation refused at the memory
// limit): the engine's error is at the top of the value stack. The C++ stack of the native call
// unwinds as for any exception, and CallNative then throws that error on into the script. Not a
// std::exception: nothing on the way turns it into a message.
struct ScriptEngineErrorPending {};

// For the body of a native function (CallNative): runs `push`, which pushes one value, in a
// protected call. The engine unwinds a failed push by a long jump, which would skip the
// destructors of the host's objects alive on the C++ stack (a document held in use, an answer,
// interface pointers): inside the protected call the jump ends here, and ScriptEngineErrorPending
// carries it on. `push` itself must hold no object with a destructor while it calls the engine.
void PushProtected(duk_context* ctx, const std::function<void(duk_context*)>& push);

// A native function that runs `Body` through CallNative.
template <duk_ret_t (*Body)(duk_context*)>
duk_ret_t Native(duk_context* ctx)
{
    return CallNative(ctx, Body);
}

} // namespace kx
