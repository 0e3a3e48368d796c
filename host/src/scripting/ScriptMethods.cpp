// Script methods that plug-ins declare: a JavaScript function on the objects of the declared
// class, routed to the provider's HandleMethod with the script's arguments as request data.

#include "CreateObject.h"
#include "DocumentInUse.h"
#include "IDataBase.h"
#include "IScript.h"
#include "IScriptProvider.h"
#include "objectmodel/ClassRegistry.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptRequest.h"

#include <stdexcept>

namespace kx {

namespace {

// The called function's Duktape magic is its position in the run's method list, as
// DefineDeclaredMethods stored it. The reference points into that list, so the list must not
// change while a call is using it.
const ScriptMethodDescription& MethodOfCall(duk_context* ctx)
{
    ScriptRunObjects* run = CurrentScriptRunObjects();
    const int index = duk_get_current_magic(ctx);
    if (run == nullptr || index < 0 || static_cast<std::size_t>(index) >= run->methods.size())
        throw std::runtime_error("the method is not available");
    return run->methods[static_cast<std::size_t>(index)];
}

duk_ret_t CallDeclaredMethod(duk_context* ctx)
{
    // Comes before any argument is converted or provider created, so a refused call has done
    // nothing yet.
    RefuseChangesWhileResponding();
    const ScriptMethodDescription& method = MethodOfCall(ctx);
    const std::string name(method.name);
    // The script's arguments, in the declared order; extra ones are ignored.
    const duk_idx_t passed = duk_get_top(ctx);
    std::vector<std::pair<ScriptID, ScriptData>> values;
    // Stops at the shorter of the two lists: with three declared parameters and one argument,
    // values gets one entry, and the other two parameters are absent from the request rather than
    // filled in.
    for (std::size_t i = 0; i < method.parameters.size() && static_cast<duk_idx_t>(i) < passed; ++i)
    {
        const ScriptParameterDescription& parameter = method.parameters[i];
        const std::string call = name + " (" + std::string(parameter.name) + ")";
        values.emplace_back(parameter.parameterID,
                            ToScriptData(ctx, static_cast<duk_idx_t>(i), parameter.kind, call));
    }
    // Throws when the function was detached from its object and called with some other `this`. The
    // pointer keeps its reference until the plug-in has finished.
    InterfacePtr<IPMUnknown> object = ThisScriptObject(ctx);
    InterfacePtr<IScript> script(object, UseDefaultIID());
    InterfacePtr<IScriptProvider> provider(CreateObject2<IScriptProvider>(method.providerClass));
    if (script == nullptr || provider == nullptr)
        throw std::runtime_error("the method '" + name + "' is not available: its plug-in is not installed");
    ScriptRequest request(ScriptRequest::Kind::Method, method.methodID, std::move(values));
    // The document stays open while the plug-in works on it (a build runs responders and scripts).
    const DocumentInUse inUse(::GetDataBase(object));
    const ErrorCode result = provider->HandleMethod(method.methodID, &request, script);
    if (result != kSuccess) {
        // A reason the provider left in the request wins; without one the text carries the number,
        // as in "the method 'place' failed (error 5)".
        std::string message = request.GetErrorString().GetUTF8String();
        if (message.empty())
            message = "the method '" + name + "' failed (error " + std::to_string(result) + ")";
        throw std::runtime_error(message);
    }
    if (request.Answer())
        PushScriptData(ctx, *request.Answer());
    else
        duk_push_undefined(ctx);
    // Exactly one value was pushed on either path, the provider's answer or undefined.
    return 1;
}

} // namespace

std::vector<ScriptMethodDescription> DeclaredScriptMethods()
{
    return CollectFromPlugIns(&PlugInResources::scriptMethods);
}

void DefineDeclaredMethods(duk_context* ctx, duk_idx_t target, ClassID objectClass, const ScriptRunObjects& run)
{
    // A relative index such as -1 would point at the key or the function once those are pushed.
    target = duk_normalize_index(ctx, target);
    ClassRegistry& registry = TheClassRegistry();
    for (std::size_t i = 0; i < run.methods.size(); ++i) {
        const ScriptMethodDescription& method = run.methods[i];
        // An entry without a valid class applies to every object; otherwise the object's class
        // must be the declared one or derive from it.
        if (method.objectClass.IsValid() && !registry.IsA(objectClass, method.objectClass))
            continue;
        const std::string name(method.name);
        duk_push_lstring(ctx, name.data(), name.size());
        duk_push_c_function(ctx, Native<CallDeclaredMethod>, DUK_VARARGS);
        // This is the position in the whole list, not a count of the methods that matched, because
        // MethodOfCall looks it up in the run's full list.
        duk_set_magic(ctx, -1, static_cast<duk_int_t>(i));
        // Like a method of a prototype: not listed among the object's keys.
        duk_def_prop(ctx, target, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_CLEAR_WRITABLE |
                                      DUK_DEFPROP_SET_CONFIGURABLE);
    }
}

} // namespace kx
