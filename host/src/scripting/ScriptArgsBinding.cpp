// `app.scriptArgs`: the host's script-argument store as scripts see it.

#include "IScriptArgs.h"
#include "Utils.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptObjectModel.h"
#include "scripting/ScriptStrings.h"

#include <stdexcept>

namespace kx {

namespace {

// The store, with a reference; throws when no host runs.
InterfacePtr<IScriptArgs> Store()
{
    // The pointer takes over the reference that the query returned and releases it with the last
    // use.
    InterfacePtr<IScriptArgs> store(static_cast<IScriptArgs*>(UtilsBoss::QueryUtils(IID_ISCRIPTARGS)));
    if (store == nullptr)
        throw std::runtime_error("the script arguments are not available");
    return store;
}

duk_ret_t Set(duk_context* ctx)
{
    Store()->Set(TextArgument(ctx, 0), TextArgument(ctx, 1));
    return 0;
}

duk_ret_t Get(duk_context* ctx)
{
    const PMString value = Store()->Get(TextArgument(ctx, 0));
    // The lambda holds `value` by reference, so the text has to stay in this frame until the push
    // is done.
    PushProtected(ctx, [&value](duk_context* c) { PushText(c, value); });
    return 1;
}

duk_ret_t IsDefined(duk_context* ctx)
{
    // Compared with kFalse to make a plain bool of the bool16.
    duk_push_boolean(ctx, Store()->IsDefined(TextArgument(ctx, 0)) != kFalse);
    return 1;
}

duk_ret_t Clear(duk_context* ctx)
{
    Store()->Clear();
    (void)ctx;
    return 0;
}

duk_ret_t Save(duk_context* ctx)
{
    Store()->Save();
    (void)ctx;
    return 0;
}

duk_ret_t Restore(duk_context* ctx)
{
    Store()->Restore();
    (void)ctx;
    return 0;
}

// The number is the count of arguments; Duktape fills those a script leaves out with undefined.
constexpr NativeMethod kMethods[] = {
    {"set", Native<Set>, 2},
    {"get", Native<Get>, 1},
    {"isDefined", Native<IsDefined>, 1},
    {"clear", Native<Clear>, 0},
    {"save", Native<Save>, 0},
    {"restore", Native<Restore>, 0},
};

} // namespace

void InstallScriptArgs(duk_context* ctx, duk_idx_t app)
{
    // A relative index such as -1 would mean the new object once that is pushed, so it is made
    // absolute first.
    app = duk_normalize_index(ctx, app);
    const duk_idx_t args = duk_push_object(ctx);
    PutMethods(ctx, args, kMethods);
    // Takes the new object off the stack again.
    duk_put_prop_string(ctx, app, "scriptArgs");
}

} // namespace kx
