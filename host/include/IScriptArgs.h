#pragma once
// IScriptArgs: the host's one set of named script arguments (utilities interface 0x7719),
// shared by plug-ins and scripts (a script sees the same set as `app.scriptArgs`).
//
//   Utils<IScriptArgs> args;
//   args->Save();                                   // keep the caller's arguments aside
//   args->Clear();
//   args->Set("scriptArguments", value);
//   ... run the script ...
//   PMString result = args->Get("scriptArguments");
//   args->Restore();                                // the caller's arguments are back
//
// Names and values are texts; names are compared exactly (case counts). Saves nest: each
// Restore puts back the set of the matching Save.

#include "BaseTypes.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IScriptArgs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTARGS;

    // Sets the argument `name` to `value`, replacing an earlier value.
    virtual void Set(const PMString& name, const PMString& value) = 0;
    // The value of the argument `name`; the empty text when it is not set.
    virtual PMString Get(const PMString& name) const = 0;
    // Whether the argument `name` is set (an argument set to the empty text is).
    virtual bool16 IsDefined(const PMString& name) const = 0;
    // The number of arguments set, and the n-th name (from 0, in the order they were first set;
    // the empty text when n is out of range).
    virtual int32 GetCount() const = 0;
    virtual PMString GetNthName(int32 n) const = 0;

    // Removes every argument of the current set; saved sets are not touched.
    virtual void Clear() = 0;
    // Keeps a copy of the current set aside; the current set stays as it is.
    virtual void Save() = 0;
    // Replaces the current set by the last set kept aside and forgets that copy. Without a saved
    // set, nothing changes and kFalse is returned.
    virtual bool16 Restore() = 0;
};
