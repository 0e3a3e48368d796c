#pragma once
// IWidgetParent: the way up the widget tree.

#include "IPMUnknown.h"

class IWidgetParent : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETPARENT;

    // The parent widget's object (borrowed), nil for a top widget (palette panel, dialog).
    virtual IPMUnknown* GetParent() const = 0;
    virtual void SetParent(IPMUnknown* parent) = 0;
    // `interfaceID` of the nearest ancestor (not this widget) that has it, with a reference for
    // the caller; nil when none has.
    virtual IPMUnknown* QueryParentFor(const PMIID& interfaceID) const = 0;
};
