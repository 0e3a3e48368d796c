#pragma once
// IScriptArgs: the named text arguments that plug-ins and scripts exchange, on the utilities
// object (Utils<IScriptArgs>). One set, shared by every caller, on the main thread.

#include "IPMUnknown.h"
#include "PMString.h"

class IScriptArgs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTARGS;

    // Sets the argument name to value (adding it when it is not there).
    virtual void Set(const PMString& name, const PMString& value) = 0;
    // The value of the argument name; empty text when it is not set.
    virtual PMString Get(const PMString& name) const = 0;
    // Removes every argument.
    virtual void Clear() = 0;
    // Keeps a copy of the current arguments aside (they stay set); Restore replaces the
    // arguments by the copy kept last and drops it. Saves nest.
    virtual void Save() = 0;
    virtual void Restore() = 0;
};
