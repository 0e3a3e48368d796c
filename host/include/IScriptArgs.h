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
// set and those kept aside) counts against its memory limit: a Set that would take more is not
// made, and the script is stopped for its memory.
//
// A Save copies nothing: the set kept aside is shared with the current one until either changes
// (a Clear after a Save, as above, leaves the kept set alone). The levels saved before a script
// runs are its caller's: the script's own Restore does not reach them, and the levels it saved
// and did not restore are dropped when it ends, so the caller's Restore brings back its own set.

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
    // Keeps the current arguments aside (they stay set); Restore replaces the arguments by the
    // set kept last and drops it. Saves nest; Restore without a saved set (or, in a script, one
    // that the script saved) changes nothing.
    virtual void Save() = 0;
    virtual void Restore() = 0;

    // Whether the argument name is set (also when set to the empty text). The host's store
    // answers exactly; a store that does not keep names answers whether the value is not empty.
    virtual bool16 IsDefined(const PMString& name) const { return Get(name).IsEmpty() ? kFalse : kTrue; }
};
