#include "scripting/ScriptEngine.h"

#include "scripting/ScriptArgsRun.h"
#include "scripting/ScriptLimits.h"
#include "scripting/ScriptPreprocessor.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptStrings.h"
#include "scripting/ScriptWatchdog.h"

#include "DocumentInUse.h"
#include "IScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>

namespace kx {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds defaultTimeLimit{60'000};

std::size_t defaultMemoryLimit{kDefaultScriptMemoryLimit};

// One run in progress. Runs nest (a script calls a plug-in that runs a script); each has its own
// heap and limits, and an inner run ends no later than the run around it.
struct RunState {
    ScriptLimits limits;
    std::chrono::milliseconds limit;
    RunState* outer = nullptr;
    // Runs in progress, this one counted.
    int depth = 1;
    ScriptRunObjects objects;
    // Whether a responder of the run was told stopped by its limits (ScriptResponderMustStop).
    bool responderStopTold = false;
};

thread_local RunState* currentRun = nullptr;

// Native calls in progress (CallNative), outermost first; and how many of them, from the
// outermost, end by throwing `unwindReason` as they return: those in progress when a run was
// refused for nesting too deep, whose work led to it.
thread_local int nativeCallDepth = 0;
thread_local int unwindingCalls = 0;
thread_local std::string unwindReason;

// A run that would start inside kMaxScriptRunDepth runs is refused; the calls that led to it
// end one after another (a build started by one of them stops at its next record) and throw
// the reason, which each script on the way may catch. Until the outermost of them has returned,
// every run they would still start is refused too.
std::string RefuseNesting(const std::string& name)
{
    if (unwindingCalls == 0)
        unwindReason = "the script " + name + " was not run: scripts nest at most " +
                       std::to_string(kMaxScriptRunDepth) +
                       " deep (a script the suite runs started a build or a refresh whose "
                       "scripts start more)";
    unwindingCalls = std::max(unwindingCalls, nativeCallDepth);
    return "Error: " + unwindReason;
}

class CurrentRunScope {
public:
    explicit CurrentRunScope(RunState& state) : m_state(state), m_nativeCalls(nativeCallDepth)
    {
        state.outer = currentRun;
        currentRun = &state;
    }
    ~CurrentRunScope()
    {
        currentRun = m_state.outer;
        // A native call the engine left by its error (an allocation refused at the memory limit)
        // did not count itself off.
        nativeCallDepth = m_nativeCalls;
        unwindingCalls = std::min(unwindingCalls, nativeCallDepth);
    }
    CurrentRunScope(const CurrentRunScope&) = delete;
    CurrentRunScope& operator=(const CurrentRunScope&) = delete;

private:
    RunState& m_state;
    int m_nativeCalls;
};

void FatalError(void*, const char* message)
{
    // Only an error outside every protected call lands here, which the runner never makes.
    std::fprintf(stderr, "pagehost: fatal script engine error: %s\n", message != nullptr ? message : "");
    std::abort();
}

class Heap {
public:
    explicit Heap(ScriptLimits& limits) : m_ctx(CreateLimitedHeap(limits, FatalError)) {}
    ~Heap() { Destroy(); }
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    duk_context* get() const { return m_ctx; }
    // Runs the finalizers still pending, then frees everything.
    void Destroy()
    {
        if (m_ctx != nullptr)
            duk_destroy_heap(m_ctx);
        m_ctx = nullptr;
    }

private:
    duk_context* m_ctx;
};

// The engine seeds its own Math.random from the clock and the heap, so two runs in the same
// millisecond could draw the same numbers; every run draws from one well-seeded generator instead.
duk_ret_t RandomNumber(duk_context* ctx)
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    duk_push_number(ctx, std::uniform_real_distribution<double>(0.0, 1.0)(generator));
    return 1;
}

duk_ret_t InstallGlobals(duk_context* ctx, void* data)
{
    const ScriptRunOptions& options = *static_cast<const ScriptRunOptions*>(data);
    duk_push_global_object(ctx);
    duk_idx_t array = duk_push_array(ctx);
    for (std::size_t i = 0; i < options.arguments.size(); ++i) {
        PushText(ctx, options.arguments[i]);
        duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
    }
    duk_put_prop_string(ctx, -2, "arguments");
    duk_get_prop_string(ctx, -1, "Math");
    duk_push_c_function(ctx, RandomNumber, 0);
    duk_put_prop_string(ctx, -2, "random");
    duk_pop_2(ctx);
    InstallScriptObjectModel(ctx);
    if (options.prepare)
        options.prepare(ctx);
    return 0;
}

// [ value ] -> [ value.lineNumber ]
duk_ret_t ReadLineNumber(duk_context* ctx, void*)
{
    duk_get_prop_string(ctx, -1, "lineNumber");
    return 1;
}

// The error at the top of the stack as message and line. A thrown value may be anything the
// script made (a toString, a lineNumber getter, a proxy), so both are read in protected calls
// under the run's limits.
void ReadError(duk_context* ctx, ScriptLimits& limits, ScriptOutcome& outcome)
{
    outcome.errorMessage = GetText(ctx, -1);
    if (duk_is_object(ctx, -1)) {
        // Once the run is stopped no instruction runs and every native call throws as it
        // returns; the engine's own lineNumber getter, one native call, still tells where.
        limits.exemptNativeCalls = 1;
        duk_dup(ctx, -1);
        if (duk_safe_call(ctx, ReadLineNumber, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_number(ctx, -1))
            outcome.errorLine = static_cast<int32>(duk_get_int(ctx, -1));
        duk_pop(ctx);
        limits.exemptNativeCalls = 0;
    }
}

// Compiles `source` as a program; on failure the outcome holds the error. Leaves the compiled
// function (or the error) on the stack.
bool Compile(duk_context* ctx, ScriptLimits& limits, const std::string& source, const std::string& name,
    ScriptOutcome& outcome)
{
    duk_push_lstring(ctx, name.data(), name.size());
    if (duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) == 0)
        return true;
    outcome.result = kScriptSyntaxError;
    ReadError(ctx, limits, outcome);
    return false;
}

// Why a run was stopped by its limits; empty when it was not.
std::string StoppedReason(const RunState& run)
{
    if (run.limits.timedOut)
        return "the script ran longer than " + std::to_string(run.limit.count()) + " ms and was stopped";
    if (run.limits.outOfMemory)
        return "the script needed more than " + std::to_string(run.limits.memoryLimit / (1024 * 1024)) +
               " MB of memory and was stopped";
    return std::string();
}

// The reason a run stopped by its limits gives, replacing the engine's own error.
void ReportStopped(const RunState& run, ScriptOutcome& outcome)
{
    const std::string reason = StoppedReason(run);
    if (reason.empty())
        return;
    outcome.result = run.limits.timedOut ? kScriptTimedOutError : kScriptOutOfMemoryError;
    outcome.errorMessage = PMString("Error: " + reason);
}

ScriptOutcome Run(std::string_view source, const ScriptRunOptions& options)
{
    ScriptOutcome outcome;
    if (currentRun != nullptr && (currentRun->depth >= kMaxScriptRunDepth || unwindingCalls > 0)) {
        outcome.result = kScriptRuntimeError;
        outcome.errorMessage = PMString(RefuseNesting(options.name));
        return outcome;
    }
    RunState run;
    run.depth = currentRun != nullptr ? currentRun->depth + 1 : 1;
    // The store's levels of this run end after its heap: finalizers are the script's code too.
    const ScriptArgsRun arguments;
    run.limit = options.timeLimit.count() > 0 ? options.timeLimit : defaultTimeLimit;
    run.limits.memoryLimit = options.memoryLimit > 0 ? options.memoryLimit : defaultMemoryLimit;
    // Setting up the heap and the host's objects is the host's work, not the script's.
    run.limits.enforced = false;
    Heap heap(run.limits);
    duk_context* ctx = heap.get();
    if (ctx == nullptr) {
        outcome.result = kScriptRuntimeError;
        outcome.errorMessage = "the script engine could not be started";
        return outcome;
    }
    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    if (!Compile(ctx, run.limits, BlankPreprocessorLines(source), options.name, outcome))
        return outcome;

    run.objects.properties = DeclaredScriptProperties();
    run.objects.methods = DeclaredScriptMethods();
    CurrentRunScope scope(run);
    const DocumentInUse::ScriptRun closesBetweenCommands;
    if (duk_safe_call(ctx, InstallGlobals, const_cast<ScriptRunOptions*>(&options), 0, 1) != DUK_EXEC_SUCCESS) {
        outcome.result = kScriptRuntimeError;
        ReadError(ctx, run.limits, outcome);
        duk_pop_2(ctx);
        return outcome;
    }
    duk_pop(ctx);
    // The script's time starts now; an inner run ends no later than the run around it, and one
    // started after that run's time is up stops at its first instruction.
    const Clock::time_point now = Clock::now();
    // No limit (RunScriptParams::kNoTimeLimit) or one past the clock's end: the deadline never
    // comes.
    const auto room =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    run.limits.deadline = run.limit >= room ? Clock::time_point::max() : now + run.limit;
    if (run.outer != nullptr && run.outer->limits.deadline < run.limits.deadline)
    {
        // The outer run's limit is the one that stops this run, and the one its reason names.
        run.limits.deadline = run.outer->limits.deadline;
        run.limit = run.outer->limit;
    }
    if (run.limits.deadline <= now)
        run.limits.deadlinePassed = true;
    const DeadlineWatch watch(run.limits.deadline, run.limits.deadlinePassed);
    // The limits hold until the heap is gone: converting the script's result or its error and
    // running its pending finalizers run the script's own code.
    run.limits.enforced = true;
    if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
        outcome.result = kScriptRuntimeError;
        ReadError(ctx, run.limits, outcome);
    } else if (!duk_is_undefined(ctx, -1)) {
        outcome.value = GetText(ctx, -1);
    }
    duk_pop(ctx);
    heap.Destroy();
    if (run.limits.MustStop()) {
        ReportStopped(run, outcome);
        outcome.value = PMString();
    }
    return outcome;
}

} // namespace

ScriptOutcome RunJavaScript(std::string_view source, const ScriptRunOptions& options)
{
    try {
        return Run(source, options);
    } catch (const std::exception& error) {
        ScriptOutcome outcome;
        outcome.result = kScriptRuntimeError;
        outcome.errorMessage = PMString("the script could not be run: ") + PMString(error.what());
        return outcome;
    }
}

ScriptRunObjects* CurrentScriptRunObjects()
{
    return currentRun != nullptr ? &currentRun->objects : nullptr;
}

bool ScriptRunMustStop()
{
    return currentRun != nullptr && (currentRun->limits.MustStop() || unwindingCalls > 0);
}

bool ScriptResponderMustStop(duk_context* heap)
{
    duk_memory_functions functions;
    duk_get_memory_functions(heap, &functions);
    RunState* run = currentRun;
    while (run != nullptr && &run->limits != functions.udata)
        run = run->outer;
    if (run == nullptr || !run->limits.MustStop())
        return false;
    if (!run->responderStopTold) {
        run->responderStopTold = true;
        std::fprintf(stderr, "pagehost: a script responder failed: %s\n", StoppedReason(*run).c_str());
    }
    return true;
}

bool HoldForScriptCall(std::size_t bytes)
{
    if (currentRun == nullptr)
        return true;
    if (!currentRun->limits.MayHold(bytes))
        return false;
    currentRun->limits.callBytes += bytes;
    return true;
}

bool ScriptRunMayKeep(std::size_t bytes)
{
    return currentRun == nullptr || currentRun->limits.MayHold(bytes);
}

ScriptMemoryHold::ScriptMemoryHold(std::size_t bytes)
{
    if (currentRun == nullptr)
        return;
    m_held = currentRun->limits.MayHold(bytes);
    if (!m_held)
        return;
    m_limits = &currentRun->limits;
    m_bytes = bytes;
    m_limits->callBytes += bytes;
}

ScriptMemoryHold::~ScriptMemoryHold()
{
    if (m_limits != nullptr)
        m_limits->callBytes -= std::min(m_limits->callBytes, m_bytes);
}

std::chrono::milliseconds DefaultScriptTimeLimit()
{
    return defaultTimeLimit;
}

void SetDefaultScriptTimeLimit(std::chrono::milliseconds limit)
{
    defaultTimeLimit = limit.count() > 0 ? limit : std::chrono::milliseconds{60'000};
}

std::size_t DefaultScriptMemoryLimit()
{
    return defaultMemoryLimit;
}

void SetDefaultScriptMemoryLimit(std::size_t bytes)
{
    defaultMemoryLimit = bytes > 0 ? bytes : kDefaultScriptMemoryLimit;
}

namespace {

duk_ret_t RunPush(duk_context* ctx, void* udata)
{
    (*static_cast<const std::function<void(duk_context*)>*>(udata))(ctx);
    return 1;
}

} // namespace

void PushProtected(duk_context* ctx, const std::function<void(duk_context*)>& push)
{
    if (duk_safe_call(ctx, RunPush, const_cast<std::function<void(duk_context*)>*>(&push), 0, 1) != DUK_EXEC_SUCCESS)
        throw ScriptEngineErrorPending{};
}

duk_ret_t CallNative(duk_context* ctx, duk_ret_t (*body)(duk_context*))
{
    // The run is the same when the call returns: a run started inside it has ended by then.
    RunState* const run = currentRun;
    const std::size_t held = run != nullptr ? run->limits.callBytes : 0;
    const int level = ++nativeCallDepth;
    duk_ret_t result = 0;
    bool failed = true;
    try {
        result = body(ctx);
        failed = false;
    } catch (const ScriptEngineErrorPending&) {
        // The engine's error is on the stack already.
    } catch (const std::exception& error) {
        // The script's line is blamed, not the host's.
        duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", error.what());
    } catch (...) {
        duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "the host failed");
    }
    --nativeCallDepth;
    if (run != nullptr)
        run->limits.callBytes = held;
    if (unwindingCalls >= level) {
        // This call led to a run refused for nesting: it says so in place of its own answer.
        unwindingCalls = level - 1;
        if (failed)
            duk_pop(ctx);
        duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", unwindReason.c_str());
        return duk_throw(ctx);
    }
    return failed ? duk_throw(ctx) : result;
}

} // namespace kx
