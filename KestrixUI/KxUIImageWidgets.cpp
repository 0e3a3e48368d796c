/*
 * Keeps the state of the image controls in their icons alone: setting changes icons, and reading
 * looks for the marked one. Alignment names become grid positions through the two name tables, and
 * a position becomes a button ID by arithmetic. Both directions use the same tables and the same
 * formula, so a name that was set reads back unchanged.
 */
#include "KxUIImageWidgets.h"

#include "IControlView.h"
#include "KxUIID.h"
#include "KxUIWidgetFunctions.h"

#include <array>
#include <string_view>

namespace
{
// Columns of the grid (horizontal alignment) and rows (vertical alignment).
constexpr std::array<std::string_view, 3> kColumns = {"Left", "Center", "Right"};
constexpr std::array<std::string_view, 3> kRows = {"Top", "Center", "Bottom"};

// The nine button IDs must be consecutive and run column by column: "Right" (2) with "Top" (0)
// gives the first ID + 6.
WidgetID AlignmentButton(int column, int row)
{
    return WidgetID(kKxUIAlignFirstWidgetID.Get() + 3 * column + row);
}

// The comparison is exact, so "left" gives -1 like any unknown name.
int IndexOf(const std::array<std::string_view, 3>& names, const PMString& name)
{
    for (int i = 0; i < 3; ++i)
        if (name.GetUTF8String() == names[i])
            return i;
    return -1;
}
} // namespace

void SetImageAlignmentWidgets(IPanelControlData* panel, const WidgetID& marked)
{
    // Clearing every button first leaves a single mark, whichever cell carried it before.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            SetWidgetIcon(panel, AlignmentButton(column, row), kKxUIIconAlignOff);
    SetWidgetIcon(panel, marked, kKxUIIconAlignOn);
    if (IControlView* group = FindPaletteWidget(panel, kKxUIAlignGroupWidgetID))
        group->Invalidate();
}

void SetImageAlignment(IPanelControlData* panel, PMString horizontal, PMString vertical)
{
    // If only one text is empty, its index is -1 and the old mark stays.
    if (horizontal.empty() && vertical.empty())
    {
        SetImageAlignmentWidgets(panel, kKxUIAlignCenterWidgetID);
        return;
    }
    const int column = IndexOf(kColumns, horizontal);
    const int row = IndexOf(kRows, vertical);
    if (column >= 0 && row >= 0)
        SetImageAlignmentWidgets(panel, AlignmentButton(column, row));
}

void GetImageAlignment(IPanelControlData* panel, PMString& horizontal, PMString& vertical)
{
    horizontal = "Center";
    vertical = "Center";
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            if (GetWidgetIcon(panel, AlignmentButton(column, row)) == kKxUIIconAlignOn)
            {
                horizontal = PMString(std::string(kColumns[column]));
                vertical = PMString(std::string(kRows[row]));
                return;
            }
}

void SetImageFitFrameSetting(IPanelControlData* panel, bool on)
{
    SetWidgetIcon(panel, kKxUIFitContentWidgetID, on ? kKxUIIconFitOn : kKxUIIconFitOff);
}

void SetImageScaleFrameSetting(IPanelControlData* panel, bool first)
{
    SetWidgetIcon(panel, kKxUIFitSecondWidgetID, first ? kKxUIIconSecondOff : kKxUIIconSecondOn);
    SetWidgetIcon(panel, kKxUIFitFirstWidgetID, first ? kKxUIIconFirstOn : kKxUIIconFirstOff);
}
