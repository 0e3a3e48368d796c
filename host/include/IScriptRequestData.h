#pragma once
// IScriptRequestData: one request of a script to a script provider: a property to get or to
// put, or a method to call, with the values the script passed and the answers the provider
// returns. The host makes it for the request and it lives until the provider returns.

#include "BaseTypes.h"
#include "IDTypes.h"
#include "PMString.h"
#include "ScriptData.h"

class IScript;

class IScriptRequestData {
public:
    virtual ~IScriptRequestData() = default;

    virtual bool16 IsPropertyGet() const = 0;
    virtual bool16 IsPropertyPut() const = 0;
    virtual bool16 IsMethod() const = 0;

    // The value the script passed under `id`: for a property put, the new value under the
    // property's identifier; for a method, the parameter `id`. kSuccess and the value, or
    // kScriptMissingParameterError when the request holds nothing under `id`.
    virtual ErrorCode ExtractRequestData(ScriptID id, ScriptData& data) const = 0;

    // Answers `data` for the object `script` under `id` (the property read, or the method's
    // result). The first answer for an object is the one the script gets.
    virtual ErrorCode AppendReturnData(IScript* script, ScriptID id, const ScriptData& data) = 0;

    // The text the script sees when the request fails; the host supplies one when none is set.
    virtual void SetErrorString(const PMString& message) = 0;
    virtual PMString GetErrorString() const = 0;
};
