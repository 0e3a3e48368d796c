// IKxMainPrefs: the build engine's tag flags on the document workspace (both 0 when created).
// Nothing in the suite reads them; they mirror the linked-record plug-in's IKXSQLPrefs.
#pragma once

#include "BaseTypes.h"
#include "IPMUnknown.h"
#include "KxMainID.h"

class IKxMainPrefs : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXMAINPREFS;

    virtual int16 GetTagDisplayed() const = 0;
    virtual void SetTagDisplayed(int16 value) = 0;
    virtual int16 GetTagHilited() const = 0;
    virtual void SetTagHilited(int16 value) = 0;
};
