#pragma once
// Layout utilities (0x2C3B), on the utilities object.

#include "IPMUnknown.h"
#include "PMPoint.h"

class IControlView;
class ISpread;

class ILayoutUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUTILS;
    // The spread of the layout view's document whose pages lie nearest to `pasteboardPoint` (one
    // that holds it first), with a reference for the caller; nil when the view shows no document.
    virtual ISpread* QueryNearestSpread(const IControlView* layoutView, const PMPoint& pasteboardPoint) = 0;
};
