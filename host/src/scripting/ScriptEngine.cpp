#include "scripting/ScriptEngine.h"

#include "scripting/ScriptLoopGuard.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptStrings.h"

#include "IScriptRunner.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>

namespace kx {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds defaultTimeLimit{60'000};

// One run in progress. Runs nest (a script calls a plug-in that runs a script); only the
// innermost one executes JavaScript at any time, so the loop check looks at it alone.
struct RunState {
    Clock::time_point deadline;
    std::chrono::milliseconds limit;
    bool timedOut = false;
    RunState* outer = nullptr;
    ScriptRunObjects objects;
};

thread_local RunState* currentRun = nullptr;

class CurrentRunScope {
public:
    explicit CurrentRunScope(RunState& state) : m_state(state)
    {
        state.outer = currentRun;
        currentRun = &state;
    }
    ~CurrentRunScope() { currentRun = m_state.outer; }
    CurrentRunScope(const CurrentRunScope&) = delete;
    CurrentRunScope& operator=(const CurrentRunScope&) = delete;

private:
    RunState& m_state;
};

duk_ret_t LoopTick(duk_context* ctx)
{
    RunState* run = currentRun;
    if (run != nullptr && (run->timedOut || Clock::now() >= run->deadline)) {
        run->timedOut = true;
        // No C file and line: the error blames the script's line.
        duk_error_raw(ctx, DUK_ERR_RANGE_ERROR, nullptr, 0, "the script ran longer than %lld ms and was stopped",
            static_cast<long long>(run->limit.count()));
        return 0;
    }
    duk_push_true(ctx);
    return 1;
}

void FatalError(void*, const char* message)
{
    // Only an error outside every protected call lands here, which the runner never makes.
    std::fprintf(stderr, "pagehost: fatal script engine error: %s\n", message != nullptr ? message : "");
    std::abort();
}

class Heap {
public:
    Heap() : m_ctx(duk_create_heap(nullptr, nullptr, nullptr, nullptr, FatalError)) {}
    ~Heap()
    {
        if (m_ctx != nullptr)
            duk_destroy_heap(m_ctx);
    }
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    duk_context* get() const { return m_ctx; }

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
    duk_push_string(ctx, kLoopGuardFunction);
    duk_push_c_function(ctx, LoopTick, 0);
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                              DUK_DEFPROP_CLEAR_CONFIGURABLE);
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

// The error at the top of the stack as message and line.
void ReadError(duk_context* ctx, ScriptOutcome& outcome)
{
    outcome.errorMessage = GetText(ctx, -1);
    if (duk_is_object(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "lineNumber");
        if (duk_is_number(ctx, -1))
            outcome.errorLine = static_cast<int32>(duk_get_int(ctx, -1));
        duk_pop(ctx);
    }
}

// Compiles `source` as a program; on failure the outcome holds the error. Leaves the compiled
// function (or the error) on the stack.
bool Compile(duk_context* ctx, const std::string& source, const std::string& name, ScriptOutcome& outcome)
{
    duk_push_lstring(ctx, name.data(), name.size());
    if (duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) == 0)
        return true;
    outcome.result = kScriptSyntaxError;
    ReadError(ctx, outcome);
    return false;
}

ScriptOutcome Run(std::string_view source, const ScriptRunOptions& options)
{
    ScriptOutcome outcome;
    Heap heap;
    duk_context* ctx = heap.get();
    if (ctx == nullptr) {
        outcome.result = kScriptRuntimeError;
        outcome.errorMessage = "the script engine could not be started";
        return outcome;
    }
    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    const std::string plain = BlankPreprocessorLines(source);

    // The script as written is compiled first, so its own syntax errors are reported as such.
    if (!Compile(ctx, plain, options.name, outcome))
        return outcome;
    duk_pop(ctx);
    if (!Compile(ctx, GuardLoops(plain), options.name, outcome)) {
        // The guard misread the script; run it unguarded rather than not at all.
        std::fprintf(stderr, "pagehost: %s: loops could not be guarded; the script runs without time limit\n",
            options.name.c_str());
        duk_pop(ctx);
        outcome = ScriptOutcome();
        Compile(ctx, plain, options.name, outcome);
    }

    RunState run;
    run.objects.properties = DeclaredScriptProperties();
    run.objects.methods = DeclaredScriptMethods();
    run.limit = options.timeLimit.count() > 0 ? options.timeLimit : defaultTimeLimit;
    run.deadline = Clock::now() + run.limit;
    CurrentRunScope scope(run);
    if (duk_safe_call(ctx, InstallGlobals, const_cast<ScriptRunOptions*>(&options), 0, 1) != DUK_EXEC_SUCCESS) {
        outcome.result = kScriptRuntimeError;
        ReadError(ctx, outcome);
        duk_pop_2(ctx);
        return outcome;
    }
    duk_pop(ctx);
    if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
        outcome.result = run.timedOut ? kScriptTimedOutError : kScriptRuntimeError;
        ReadError(ctx, outcome);
        if (run.timedOut)
            outcome.errorMessage = PMString("Error: the script ran longer than ") +
                                   PMString(std::to_string(run.limit.count())) + PMString(" ms and was stopped");
    } else if (!duk_is_undefined(ctx, -1)) {
        outcome.value = GetText(ctx, -1);
    }
    duk_pop(ctx);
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

std::chrono::milliseconds DefaultScriptTimeLimit()
{
    return defaultTimeLimit;
}

void SetDefaultScriptTimeLimit(std::chrono::milliseconds limit)
{
    defaultTimeLimit = limit.count() > 0 ? limit : std::chrono::milliseconds{60'000};
}

duk_ret_t CallNative(duk_context* ctx, duk_ret_t (*body)(duk_context*))
{
    try {
        return body(ctx);
    } catch (const std::exception& error) {
        // The script's line is blamed, not the host's.
        duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", error.what());
    } catch (...) {
        duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "the host failed");
    }
    return duk_throw(ctx);
}

} // namespace kx
