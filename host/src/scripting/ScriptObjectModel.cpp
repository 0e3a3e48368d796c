// The script object model: the global `app`, alerts and output.

#include "scripting/ScriptObjectModel.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptStrings.h"

#include <cstdio>

namespace kx {

namespace {

PMString JoinArguments(duk_context* ctx)
{
    PMString text;
    const duk_idx_t count = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < count; ++i)
        text.Append(GetText(ctx, i));
    return text;
}

duk_ret_t Alert(duk_context* ctx)
{
    const PMString message = duk_get_top(ctx) > 0 ? GetText(ctx, 0) : PMString();
    std::fprintf(stderr, "pagehost: alert: %s\n", message.GetUTF8String().c_str());
    return 0;
}

duk_ret_t Write(duk_context* ctx)
{
    std::fputs(JoinArguments(ctx).GetUTF8String().c_str(), stdout);
    return 0;
}

duk_ret_t WriteLine(duk_context* ctx)
{
    std::fputs(JoinArguments(ctx).GetUTF8String().c_str(), stdout);
    std::fputc('\n', stdout);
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
    InstallScriptArgs(ctx, app);
    duk_put_prop_string(ctx, global, "app");

    const duk_idx_t dollar = duk_push_object(ctx);
    PutMethods(ctx, dollar, kDollarMethods);
    duk_put_prop_string(ctx, global, "$");

    duk_pop(ctx);
}

} // namespace kx
