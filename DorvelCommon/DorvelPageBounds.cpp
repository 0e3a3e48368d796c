/*
 * Measures items in pasteboard coordinates, so that an item and the pages of its spread can be
 * compared directly. PageBoundsOfItem goes from the item to its spread, measures the pages with
 * PasteboardBounds and picks one by the item's centre, else by Overlap. LiesInside and PointsText
 * work on the values given to them alone.
 */
#include "DorvelPageBounds.h"

#include "IGeometry.h"
#include "IHierarchy.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

double Overlap(const PMRect& a, const PMRect& b)
{
    const double across =
        std::min(ToDouble(a.Right()), ToDouble(b.Right())) - std::max(ToDouble(a.Left()), ToDouble(b.Left()));
    const double down =
        std::min(ToDouble(a.Bottom()), ToDouble(b.Bottom())) - std::max(ToDouble(a.Top()), ToDouble(b.Top()));
    // Both extents must be positive: for boxes apart in both directions, two negative extents
    // would multiply to a positive area.
    return across > 0 && down > 0 ? across * down : 0;
}

} // namespace

PMRect PasteboardBounds(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    return geometry != nullptr ? geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry))
                               : PMRect();
}

PMRect PageBoundsOfItem(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    InterfacePtr<IHierarchy> hierarchy(dataBase != nullptr ? item : UIDRef(), UseDefaultIID());
    InterfacePtr<ISpread> spread(hierarchy != nullptr ? UIDRef(dataBase, hierarchy->GetSpreadUID())
                                                      : UIDRef(),
                                 UseDefaultIID());
    // This one test covers a missing database, hierarchy or spread.
    if (spread == nullptr)
        return PMRect();
    const PMRect bounds = PasteboardBounds(item);
    PMRect most;
    double mostOverlap = 0;
    for (int32 i = 0; i < spread->GetNumPages(); ++i)
    {
        const PMRect page = PasteboardBounds(UIDRef(dataBase, spread->GetNthPageUID(i)));
        if (page.PointIn(bounds.GetCenter()))
            return page;
        // Strictly greater: of equal overlaps the earlier page stays, and a page that is not met
        // is not taken.
        if (const double overlap = Overlap(bounds, page); overlap > mostOverlap)
        {
            most = page;
            mostOverlap = overlap;
        }
    }
    return most;
}

bool LiesInside(const PMRect& inner, const PMRect& outer, PMReal tolerance)
{
    return inner.Left() >= outer.Left() - tolerance && inner.Top() >= outer.Top() - tolerance &&
           inner.Right() <= outer.Right() + tolerance &&
           inner.Bottom() <= outer.Bottom() + tolerance;
}

std::string PointsText(PMReal value)
{
    // Rounded before the format is chosen: 120.96 becomes 121 and prints without a decimal.
    const double rounded = std::round(ToDouble(value) * 10) / 10;
    char text[32];
    std::snprintf(text, sizeof text, rounded == std::floor(rounded) ? "%.0f" : "%.1f", rounded);
    return text;
}
