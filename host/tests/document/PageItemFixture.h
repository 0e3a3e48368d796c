#pragma once
// A document fixture with helpers for frames: new frames on the first spread and their bounds
// on the pasteboard, compared within a rounding tolerance.

#include "IGeometry.h"
#include "IPageItems.h"
#include "document/DocumentFixture.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const PMRect& r)
{
    return out << "(" << r.Left() << ", " << r.Top() << ", " << r.Right() << ", " << r.Bottom() << ")";
}

namespace kx::test {

inline ::testing::AssertionResult RectNear(const PMRect& actual, const PMRect& expected, PMReal tolerance = 1e-9)
{
    if (std::abs(actual.Left() - expected.Left()) <= tolerance && std::abs(actual.Top() - expected.Top()) <= tolerance
        && std::abs(actual.Right() - expected.Right()) <= tolerance
        && std::abs(actual.Bottom() - expected.Bottom()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

class PageItemFixture : public DocumentFixture {
protected:
    UIDRef NewFrame(const PMRect& bounds, int32 frameType = IPathUtils::kGraphicFrame) const
    {
        return Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), bounds, frameType);
    }
    // The item's path box on the pasteboard.
    static PMRect Bounds(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return PasteboardBounds(geometry);
    }
};

} // namespace kx::test
