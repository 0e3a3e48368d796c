/*
 * Feeds the palette's list widget from CR-separated text and reads rows back from it. Filling
 * numbers the entries, stores them as the widget's strings and has the tree rebuilt; reading the
 * selection maps each tree node to its string by row index. The update-status function splits the
 * rows between a UID list and a remaining text, then sends that text through the same filling
 * function. Each function looks the widget up again instead of keeping it between calls.
 */
#include "KxUIListRows.h"

#include "CAlert.h"
#include "DorvelTextHandlers.h"
#include "IControlView.h"
#include "IStringListData.h"
#include "ITreeViewController.h"
#include "ITreeViewMgr.h"
#include "ITreeViewWidgetMgr.h"
#include "KxTimeDate.h"
#include "KxUIID.h"
#include "KxUIWidgetFunctions.h"

#include <array>
#include <string_view>

namespace
{
const PlatformChar kCR('\r');
const PlatformChar kTab('\t');

const IDataBase* updateStatusDataBase = nullptr;

// The list widget of the palette, borrowed from the panel the caller holds.
IControlView* FindListWidget(IPanelControlData* panel)
{
    return panel != nullptr ? panel->FindWidget(kKxUIListWidgetID, 9999) : nullptr;
}

// Entries "A" and "B" become "A", TAB, "1" and "B", TAB, "2".
K2Vector<PMString> RowsOf(const PMString& list)
{
    K2Vector<PMString> rows;
    int32 count = CountNumber(list, kCR);
    // Exactly 10,000 entries still pass uncut; 10,001 become 9,999.
    if (count > 10000)
        count = 9999;
    for (int32 i = 1; i <= count; ++i)
    {
        const PMString line = myGetLine(list, kCR, i);
        // A single empty line makes no row. In a longer list empty lines stay as rows, so that row
        // positions and entry numbers agree.
        if (line.empty() && count <= 1)
            continue;
        PMString row = line;
        // The number goes last, so the entry's own tab-separated fields keep their positions for
        // later readers.
        row.Append(kTab);
        row.AppendNumber(i);
        rows.push_back(row);
    }
    return rows;
}
} // namespace

void CreateStringListData(PMString list)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    IControlView* widget = FindListWidget(panel);
    if (widget == nullptr)
    {
        CAlert::ErrorAlert("No treeWidget");
        return;
    }
    InterfacePtr<IStringListData> strings(widget, UseDefaultIID());
    if (strings == nullptr)
    {
        CAlert::ErrorAlert("No iListData");
        return;
    }
    InterfacePtr<ITreeViewMgr> tree(widget, UseDefaultIID());
    if (tree == nullptr)
    {
        CAlert::ErrorAlert("No treeMgr");
        return;
    }
    // The tree is cleared before the strings change and rebuilt after, so it never shows nodes of
    // the old list over the new strings.
    tree->ClearTree(kTrue);
    strings->SetStringList(RowsOf(list));
    tree->ChangeRoot(kTrue);
}

void GetSelectedListBoxItem(PMString& out)
{
    // Cleared first, so that every early return leaves an empty result.
    out.clear();
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    IControlView* widget = FindListWidget(panel);
    InterfacePtr<ITreeViewController> controller(widget, UseDefaultIID());
    InterfacePtr<ITreeViewMgr> tree(widget, UseDefaultIID());
    InterfacePtr<IStringListData> strings(widget, UseDefaultIID());
    if (controller == nullptr || tree == nullptr || strings == nullptr)
        return;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    const K2Vector<PMString>& rows = strings->GetStringList();
    // The list is flat: row n shows string n, whatever node class the adapter makes.
    for (const NodeID& node : selected)
    {
        const int32 row = tree->FindRow(node);
        // A node without a row, or with one past the strings, is skipped instead of indexing
        // outside the list.
        if (row < 0 || row >= rows.Length())
            continue;
        out.Append(rows[std::size_t(row)]);
        out.Append(kCR);
    }
}

void ChangePaletteRows(PMString style)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
    {
        CAlert::ErrorAlert("No panelData");
        return;
    }
    IControlView* widget = FindListWidget(panel);
    if (widget == nullptr)
    {
        CAlert::ErrorAlert("No treeWidget");
        return;
    }
    // The order matters, because the style number is the position plus 3: "List" is 3, "Tile" is 6
    // and "UpdateStatus" is 7.
    constexpr std::array<std::string_view, 5> kStyles = {"List", "Norm", "Large", "Tile",
                                                         "UpdateStatus"};
    InterfacePtr<ITreeViewWidgetMgr> rows(widget, UseDefaultIID());
    for (std::size_t i = 0; i < kStyles.size(); ++i)
    {
        if (style == PMString(std::string(kStyles[i])))
        {
            if (rows != nullptr)
                rows->SetStyle(int32(i) + 3);
            return;
        }
    }
}

void GetAllListBoxItem(UIDList& out)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    IControlView* widget = FindListWidget(panel);
    if (widget == nullptr)
    {
        CAlert::ErrorAlert("No treeWidget");
        return;
    }
    InterfacePtr<IStringListData> strings(widget, UseDefaultIID());
    if (strings == nullptr)
    {
        CAlert::ErrorAlert("No iListData");
        return;
    }
    PMString kept;
    for (const PMString& row : strings->GetStringList())
    {
        // A true result for fields 3 and 2 keeps the row in the list; otherwise its item goes to
        // out.
        if (isTimeDateNewer(myGetLine(row, kTab, 3), myGetLine(row, kTab, 2)))
        {
            kept.Append(row);
            kept.Append(kCR);
        }
        else
        {
            bool16 error = kFalse;
            const int32 uid = myGetLine(row, kTab, 4).GetAsNumber(&error);
            // Text that is not a number, zero and negative values must not reach out as UIDs.
            if (!error && uid > 0)
                out.Append(UID(uint32(uid)));
        }
    }
    // The refill replaces the strings the loop reads, so it has to wait until the loop has ended.
    CreateStringListData(kept);
}

void SetUpdateStatusDataBase(const IDataBase* dataBase)
{
    updateStatusDataBase = dataBase;
}

bool IsUpdateStatusDataBase(const IDataBase* dataBase)
{
    return dataBase != nullptr && dataBase == updateStatusDataBase;
}
