/*
 * Turns the size of one item, typed into the grid dialog, into a grid for the current page.
 * ValidateDialogFields turns away sizes that are too small, and ApplyDialogFields tests them again
 * before it takes the margins off the page size. FitItemGrid then works out both directions
 * through FitAxis, and the result goes into the palette's four grid fields and, from the same
 * numbers, into the guides.
 */
#include "KxUICalcGridDialogController.h"

#include "CAlert.h"
#include "CDialogController.h"
#include "DorvelHeldDocument.h"
#include "IControlView.h"
#include "ImplementationFactory.h"
#include "KxUICreateItemVariations.h"
#include "KxUIGridFields.h"
#include "KxUIID.h"
#include "KxUIWidgetFunctions.h"

#include <cmath>
#include <limits>

namespace
{
struct Axis
{
    int32 count = 1;
    PMReal gap = 0.0;
};

// Counts the whole items that fit and splits the rest over the count - 1 spaces between them: item
// 100 in usable 523 gives 5 items and a gap of (523 - 500) / 4 = 5.75. A single item has no space
// beside another, so its gap stays 0.
Axis FitAxis(double item, double usable)
{
    Axis axis;
    // Written as a negation so that NaN is caught together with 0 and negative sizes.
    if (!(item > 0.0) || !std::isfinite(usable))
        return axis;
    const double fitted = std::trunc(usable / item);
    // The upper limit is tested before the cast, since casting a double beyond int32 is undefined.
    // A negative usable length gives 0 here and count 1 below.
    const int32 count = fitted >= std::numeric_limits<int32>::max()
                            ? std::numeric_limits<int32>::max()
                        : fitted > 0.0 ? static_cast<int32>(fitted)
                                       : 0;
    double gap = count > 1 ? (usable - item * count) / (count - 1) : 0.0;
    axis.count = count < 1 ? 1 : count;
    axis.gap = gap < -kGridGapTolerance ? 0.0 : gap;
    return axis;
}
} // namespace

bool IsRefusedGridItemSize(const PMReal& size)
{
    // Sizes of 0 or less are not refused; FitAxis answers them with one item.
    return size > 0.0 && size < kMinimumGridItemSize;
}

ItemGrid FitItemGrid(const PMReal& itemWidth, const PMReal& itemHeight, const PMReal& usableWidth,
                     const PMReal& usableHeight)
{
    const Axis across = FitAxis(itemWidth, usableWidth);
    const Axis down = FitAxis(itemHeight, usableHeight);
    // The values are matched by position, so their order must follow the members of ItemGrid.
    return ItemGrid{across.count, down.count, across.gap, down.gap};
}

class KxUICalcGridDialogController : public CDialogController
{
public:
    using CDialogController::CDialogController;

    WidgetID ValidateDialogFields(IActiveContext*) override
    {
        for (const WidgetID field : {kKxUIGridItemWidthWidgetID, kKxUIGridItemHeightWidgetID})
            if (FindDialogWidget(field) != nullptr && IsRefusedGridItemSize(GetTextValue(field)))
            {
                CAlert::InformationAlert("The item width and height must be at least 1 pt.");
                return field;
            }
        return kDefaultWidgetId;
    }

    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        if (FindDialogWidget(kKxUIGridItemWidthWidgetID) == nullptr ||
            FindDialogWidget(kKxUIGridItemHeightWidgetID) == nullptr)
            return;
        const PMReal width = GetTextValue(kKxUIGridItemWidthWidgetID);
        const PMReal height = GetTextValue(kKxUIGridItemHeightWidgetID);
        if (IsRefusedGridItemSize(width) || IsRefusedGridItemSize(height))
            return;
        // The grid is fitted into the front document's page.
        if (GetFrontDocument() == nullptr)
        {
            CAlert::InformationAlert(NoDocumentSentence("fit the grid into"));
            return;
        }
        PMReal top = 0.0, bottom = 0.0, left = 0.0, right = 0.0, pageHeight = 0.0, pageWidth = 0.0;
        GetPageSizeNew(top, bottom, left, right, pageHeight, pageWidth);
        const ItemGrid grid =
            FitItemGrid(width, height, pageWidth - (left + right), pageHeight - (top + bottom));

        InterfacePtr<IPanelControlData> palette = QueryPalettePanel();
        if (palette == nullptr)
            return;
        const struct
        {
            WidgetID field;
            PMReal value;
        } writes[] = {{kKxUIColumnsWidgetID, PMReal(grid.columns)},
                      {kKxUIRowsWidgetID, PMReal(grid.rows)},
                      {kKxUIVerticalGapWidgetID, grid.verticalGap},
                      {kKxUIHorizontalGapWidgetID, grid.horizontalGap}};
        for (const auto& write : writes)
        {
            if (FindPaletteWidget(palette, write.field) == nullptr)
                return;
            SetWidgetValue(palette, write.field, write.value, false);
        }
        // Rows come before columns here, the reverse of ItemGrid; both are int32, so a swap would
        // still compile.
        CreateGuides(grid.rows, grid.columns, grid.horizontalGap, grid.verticalGap);
    }
};

CREATE_PMINTERFACE(KxUICalcGridDialogController, kKxUICalcGridDialogControllerImpl)
