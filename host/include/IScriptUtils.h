#pragma once
// IScriptUtils: the host's script utilities, on the utilities object (Utils<IScriptUtils>).

#include "IDFile.h"
#include "IPMUnknown.h"
#include "IScriptRunner.h"

class IScriptUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTUTILS;

    // The runner that handles file's kind of script, with one reference for the caller;
    // nullptr when no runner handles it.
    virtual IScriptRunner* QueryScriptRunner(const IDFile& file) const = 0;
};
