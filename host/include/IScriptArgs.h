#pragma once
// IScriptArgs: the named text arguments that plug-ins and scripts exchange, on the utilities
// object (Utils<IScriptArgs>, utilities interface 0x7719). One set, shared by every caller, on
// the main thread; a script sees the same set as `app.scriptArgs`.
//
//   Utils<IScriptArgs> args;
//   args->Save();                                   // keep the caller's arguments aside
//   args->Clear();
//   args->Set("scriptArguments", value);
//   ... run the script ...
//   PMString result = args->Get("scriptArguments");
//   args->Restore();                                // the caller's arguments are back
//
// Names are compared exactly (case counts). While a script runs, the store's text (the arguments
// set and those kept aside) counts against its memory limit: a Set or Save that would take more
// is not made, and the script is stopped for its memory.

#include "IPMUnknown.h"
#include "PMString.h"

class IScriptArgs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTARGS;

    // Sets the argument name to value (adding it when it is not there).
    virtual void Set(const PMString& name, const PMString& value) = 0;
    // The value of the argument name; empty text when it is not set.
    virtual PMString Get(const PMString& name) const = 0;
    // Removes every argument (arguments kept aside by Save are not touched).
    virtual void Clear() = 0;
    // Keeps a copy of the current arguments aside (they stay set); Restore replaces the
    // arguments by the copy kept last and drops it. Saves nest; Restore without a saved copy
    // changes nothing.
    virtual void Save() = 0;
    virtual void Restore() = 0;

    // Whether the argument name is set (also when set to the empty text). The host's store
    // answers exactly; a store that does not keep names answers whether the value is not empty.
    virtual bool16 IsDefined(const PMString& name) const { return Get(name).IsEmpty() ? kFalse : kTrue; }
};
