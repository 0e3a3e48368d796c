#pragma once
// IScriptErrorUtils: the host's scripting error utilities (utilities interface 0x770C).

#include "BaseTypes.h"
#include "IDTypes.h"
#include "IPMUnknown.h"

class IScriptRequestData;

class IScriptErrorUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTERRORUTILS;

    // Records in the request that the required value `id` is missing or unusable, and answers
    // kScriptMissingParameterError for the provider to return.
    virtual ErrorCode SetMissingRequiredParameterErrorData(IScriptRequestData* data, ScriptID id) const = 0;
};
