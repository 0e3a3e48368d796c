// The script object model: the global `app`, alerts and output.

#include "scripting/ScriptObjectModel.h"

#include "CAlert.h"
#include "objectmodel/HostServices.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptOutput.h"
#include "scripting/ScriptStrings.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace kx {

namespace {

PMString JoinArguments(duk_context* ctx)
{
    PMString text;
    const duk_idx_t count = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < count; ++i)
        text.Append(TextArgument(ctx, i));
    return text;
}

duk_ret_t Alert(duk_context* ctx)
{
    const PMString message = TextArgument(ctx, 0);
    CAlert::InformationAlert(message);
    return 0;
}

// app.runIdleTasks(ms): the idle tasks run as they would in ms of idle time (default 0: those
// due now), at once; answers how many task runs there were.
duk_ret_t RunIdleTasks(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    const double milliseconds = duk_get_top(ctx) > 0 ? duk_to_number(ctx, 0) : 0;
    const unsigned span = milliseconds > 0 ? static_cast<unsigned>(std::min(milliseconds, 4.0e9)) : 0;
    duk_push_int(ctx, RunIdleTasksFor(span, false));
    return 1;
}

constexpr NativeMethod kAppMethods[] = {
    {"runIdleTasks", Native<RunIdleTasks>, DUK_VARARGS},
};

duk_ret_t Write(duk_context* ctx)
{
    WriteScriptOutput(JoinArguments(ctx).GetUTF8String(), false);
    return 0;
}

duk_ret_t WriteLine(duk_context* ctx)
{
    WriteScriptOutput(JoinArguments(ctx).GetUTF8String(), true);
    return 0;
}

constexpr NativeMethod kDollarMethods[] = {
    {"write", Native<Write>, DUK_VARARGS},
    {"writeln", Native<WriteLine>, DUK_VARARGS},
};

} // namespace

void PutMethods(duk_context* ctx, duk_idx_t object, const NativeMethod* methods, std::size_t count)
{
    object = duk_normalize_index(ctx, object);
    for (std::size_t i = 0; i < count; ++i) {
        duk_push_c_function(ctx, methods[i].function, methods[i].argumentCount);
        duk_put_prop_string(ctx, object, methods[i].name);
    }
}

void InstallScriptObjectModel(duk_context* ctx)
{
    const duk_idx_t global = duk_get_top(ctx);
    duk_push_global_object(ctx);

    duk_push_c_function(ctx, Native<Alert>, DUK_VARARGS);
    duk_put_prop_string(ctx, global, "alert");
    const duk_idx_t app = duk_push_object(ctx);
    duk_get_prop_string(ctx, global, "alert");
    duk_put_prop_string(ctx, app, "alert");
    duk_push_string(ctx, "pagehost");
    duk_put_prop_string(ctx, app, "name");
    PutMethods(ctx, app, kAppMethods);
    InstallScriptArgs(ctx, app);
    InstallDocumentModel(ctx, app);
    InstallUIBinding(ctx, app);
    duk_put_prop_string(ctx, global, "app");

    const duk_idx_t dollar = duk_push_object(ctx);
    PutMethods(ctx, dollar, kDollarMethods);
    // A line rewritten in place ("\r") suits a terminal; a log wants one line per report.
    duk_push_boolean(ctx, ::isatty(STDOUT_FILENO) == 1);
    duk_put_prop_string(ctx, dollar, "outputIsTerminal");
    duk_put_prop_string(ctx, global, "$");

    duk_pop(ctx);
}

} // namespace kx
