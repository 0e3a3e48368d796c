// The host's side of script providers: the CScriptProvider base, the script object (IScript)
// and the scripting error utilities.

#include "CreateObject.h"
#include "IScriptErrorUtils.h"
#include "IScriptProvider.h"
#include "ImplementationFactory.h"

#include "scripting/ScriptObjects.h"
#include "scripting/ScriptingClasses.h"

// The default for a provider that overrides nothing: the call is declined and the request is left
// untouched.
ErrorCode CScriptProvider::HandleMethod(ScriptID, IScriptRequestData*, IScript*)
{
    return kScriptNotHandledError;
}

// The same default for property gets and puts.
ErrorCode CScriptProvider::AccessProperty(ScriptID, IScriptRequestData*, IScript*)
{
    return kScriptNotHandledError;
}

namespace kx {

namespace {

class Script : public CPMUnknown<IScript> {
public:
    using CPMUnknown::CPMUnknown;
    // Looked up through GetClass at each call; the object stores no class of its own.
    ClassID GetObjectClass() const override { return GetClass(this); }
};

class ScriptErrorUtils : public CPMUnknown<IScriptErrorUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // The result is the same with or without data, so a provider can return this call directly;
    // null data loses only the message.
    ErrorCode SetMissingRequiredParameterErrorData(IScriptRequestData* data, ScriptID id) const override
    {
        if (data != nullptr)
            data->SetErrorString(PMString("Missing or invalid required parameter '") + ScriptIDName(id) + PMString("'"));
        return kScriptMissingParameterError;
    }
};

} // namespace

// Script is local to this file, so this factory is how other code reaches it, under kScriptImpl.
ImplementationFactory ScriptObjectFactory()
{
    return MakeFactory<Script>(kScriptImpl);
}

ImplementationFactory ScriptErrorUtilsFactory()
{
    return MakeFactory<ScriptErrorUtils>(kScriptErrorUtilsImpl);
}

} // namespace kx
