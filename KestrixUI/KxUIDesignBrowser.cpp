/*
 * Keeps the palette's list as plain text rows, TAB-separated fields with the row's number added at
 * the end. CreateStringListData turns CR-ended text into such rows, stores them in the list's
 * IStringListData and has the tree rebuilt. The other list functions read back those rows or the
 * selected nodes, and GetAllListBoxItem feeds the rows it keeps through CreateStringListData
 * again. The widget is looked up afresh on each call, so no pointer to it is kept between calls.
 */
#include "KxUIDesignBrowser.h"

#include "CAlert.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "IControlView.h"
#include "IStringListData.h"
#include "ITreeViewController.h"
#include "ITreeViewMgr.h"
#include "ITreeViewWidgetMgr.h"
#include "KxTimeDate.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUINodeID.h"
#include "KxUIWidgetFunctions.h"

#include <array>
#include <string_view>

namespace
{
const PlatformChar kCR(0x0D);
const PlatformChar kTab(0x09);
// Lists longer than this are cut to kCutListRows rows.
constexpr int32 kMaxListRows = 10000;
constexpr int32 kCutListRows = 9999;

struct RowStyle
{
    std::string_view name;
    int32 style;
};
// Style names in the order they are compared.
constexpr std::array<RowStyle, 5> kRowStyles = {{{"List", kKxUIRowStyleList},
                                                 {"Norm", kKxUIRowStyleNorm},
                                                 {"Large", kKxUIRowStyleLarge},
                                                 {"Tile", kKxUIRowStyleTile},
                                                 {"UpdateStatus", kKxUIRowStyleUpdateStatus}}};

IControlView* FindListWidget()
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    return FindPaletteWidget(panel, kKxUIListWidgetID);
}

// The list's string list; nil, after the alert "No treeWidget" or "No iListData", without it.
InterfacePtr<IStringListData> QueryListDataOrAlert()
{
    IControlView* tree = FindListWidget();
    if (tree == nullptr)
    {
        CAlert::ErrorAlert("No treeWidget");
        return InterfacePtr<IStringListData>();
    }
    InterfacePtr<IStringListData> listData(tree, UseDefaultIID());
    if (listData == nullptr)
        CAlert::ErrorAlert("No iListData");
    return listData;
}

PMString NumberText(int32 value)
{
    PMString text;
    text.AppendNumber(value);
    return text;
}
} // namespace

PMString RowField(const PMString& row, int32 n)
{
    return myGetLine(row, kTab, n);
}

PMString DesignFileOfRow(const PMString& row)
{
    PMString path;
    GetFullItemName(path, DesignPath, RowField(row, 1), "Item");
    return path;
}

void CreateStringListData(PMString list)
{
    InterfacePtr<IStringListData> listData = QueryListDataOrAlert();
    if (listData == nullptr)
        return;
    InterfacePtr<ITreeViewMgr> treeMgr(listData, UseDefaultIID());
    if (treeMgr == nullptr)
    {
        CAlert::ErrorAlert("No treeMgr");
        return;
    }

    int32 count = CountNumber(list, kCR);
    // 10,000 entries all stay, while 10,001 are cut to 9,999.
    if (count > kMaxListRows)
        count = kCutListRows;
    // One pass over the text: entry i ends at the i-th CR.
    K2Vector<PMString> rows;
    rows.reserve(std::size_t(count));
    const std::u16string& text = list.GetUTF16String();
    std::size_t start = 0;
    for (int32 i = 1; i <= count; ++i)
    {
        // For "A", CR, "B", CR the first pass finds end 1 and moves start to 2, and the second
        // finds end 3; the rows become A, TAB, 1 and B, TAB, 2.
        const std::size_t end = text.find(char16_t(0x0D), start);
        PMString line(text.substr(start, end - start));
        start = end + 1;
        // An empty entry among several is kept, so row numbers stay equal to positions in the
        // text.
        if (!line.IsEmpty() || count > 1)
        {
            line.Append(kTab);
            line.Append(NumberText(i));
            rows.push_back(std::move(line));
        }
    }
    // The new rows are stored before the tree is cleared and given its root again, so the rebuild
    // works from them.
    listData->SetStringList(rows);
    treeMgr->ClearTree(kTrue);
    treeMgr->ChangeRoot(kTrue);
}

void GetSelectedListBoxItem(PMString& out)
{
    out.clear();
    InterfacePtr<ITreeViewController> controller(FindListWidget(), UseDefaultIID());
    if (controller == nullptr)
        return;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    for (const NodeID& node : selected)
    {
        TreeNodePtr<KxUINodeID> row(node);
        if (row)
            out.Append(row->GetName());
        // Appended even when the node isn't a KxUINodeID, so there is one CR for each selected
        // node.
        out.Append(kCR);
    }
}

K2Vector<PMString> GetListBoxRows()
{
    InterfacePtr<IStringListData> listData(FindListWidget(), UseDefaultIID());
    return listData != nullptr ? listData->GetStringList() : K2Vector<PMString>();
}

void GetAllListBoxItem(UIDList& out)
{
    InterfacePtr<IStringListData> listData = QueryListDataOrAlert();
    if (listData == nullptr)
        return;
    PMString kept;
    for (const PMString& row : listData->GetStringList())
    {
        if (isTimeDateNewer(RowField(row, 3), RowField(row, 2)))
        {
            // The row goes back with its old number on it and gets a new one behind that; fields 1
            // to 4 keep their places.
            kept.Append(row);
            kept.Append(kCR);
        }
        else
            out.Append(UID(uint32(RowField(row, 4).GetAsNumber())));
    }
    // Runs after the loop, since it replaces the very list being read there. With nothing kept,
    // the text is empty and the list ends up without rows.
    CreateStringListData(kept);
}

void ChangePaletteRows(PMString style)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
    {
        CAlert::ErrorAlert("No panelData");
        return;
    }
    IControlView* tree = FindPaletteWidget(panel, kKxUIListWidgetID);
    if (tree == nullptr)
    {
        CAlert::ErrorAlert("No treeWidget");
        return;
    }
    InterfacePtr<ITreeViewWidgetMgr> widgetMgr(tree, UseDefaultIID());
    if (widgetMgr == nullptr)
        return;
    for (const RowStyle& known : kRowStyles)
    {
        if (style.GetUTF8String() == known.name)
        {
            // The style is set first, so that the tree refreshes its nodes with the new one.
            widgetMgr->SetStyle(known.style);
            if (InterfacePtr<ITreeViewMgr> treeMgr(tree, UseDefaultIID()); treeMgr != nullptr)
                treeMgr->NodesChanged();
            return;
        }
    }
}
