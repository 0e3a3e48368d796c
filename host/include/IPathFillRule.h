#pragma once
// IPathFillRule: how a spline item with several paths (a compound path) is filled: by the
// non-zero winding rule (the default: paths turning the same way add up) or by the even-odd
// rule (every crossing of a path toggles inside and outside, so nested paths make holes).
// On every spline item, stored with the document; change it inside a command (it calls PreDirty).
#include "IPMUnknown.h"

class IPathFillRule : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPATHFILLRULE;
    virtual bool16 IsEvenOdd() const = 0;
    virtual void SetEvenOdd(bool16 evenOdd) = 0;
};
