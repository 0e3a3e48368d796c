#pragma once
// IInterfaceColors: the colours of the host's own user interface (on the session object), by
// index, as red, green and blue from 0 to 1.

#include "IPMUnknown.h"
#include "PMReal.h"

class IInterfaceColors : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IINTERFACECOLORS;

    enum InterfaceColor
    {
        kPanelBackground = 0,
        kPanelText = 1,
        kSelectionBackground = 2,
        kFailure = 3,
        kNumInterfaceColors = 4,
    };

    // False (and black) for an index out of range.
    virtual bool16 GetRealRGBForUIColor(int32 index, PMReal& red, PMReal& green,
                                        PMReal& blue) const = 0;
};
