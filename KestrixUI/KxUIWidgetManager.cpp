// The list's tree-view adapter (the widget's string list as flat rows) and its widget manager
// (the row styles and what each row's node widget shows).
#include "CAlert.h"
#include "IControlView.h"
#include "IExportCmdData.h"
#include "IPanelControlData.h"
#include "IStringListData.h"
#include "ITextControlData.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITreeViewWidgetMgr.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxTimeDate.h"
#include "KxUIDesignBrowser.h"
#include "KxUIID.h"
#include "KxUINodeID.h"
#include "SDKUtilities.h"
#include "StreamUtil.h"

namespace
{
// A list widget that was just made shows 21 blank rows, numbered 2 to 22.
constexpr int32 kFirstPlaceholder = 2, kLastPlaceholder = 22;

// The node carries the whole TAB-separated row, not just the visible part; callers cut their
// fields out of it with RowField. A node without a row gives an empty text.
PMString NodeText(const NodeID& node)
{
    TreeNodePtr<KxUINodeID> row(node);
    return row ? row->GetName() : PMString();
}

// Written without notification, because filling a row is display and not an edit. A row layout
// that lacks the widget is passed over.
void SetChildText(IPanelControlData* widgetList, const WidgetID& widget, const PMString& text)
{
    InterfacePtr<ITextControlData> data(widgetList->FindWidget(widget, 9999), UseDefaultIID());
    if (data != nullptr)
        data->SetString(text, kTrue, kFalse);
}
} // namespace

// Keeps no copy of the rows: the count and each node are read from the widget's string list when
// asked for, so a changed list is seen by the next query.
class KxUITreeViewAdapter : public ListTreeViewAdapter
{
public:
    explicit KxUITreeViewAdapter(IPMUnknown* boss) : ListTreeViewAdapter(boss)
    {
        K2Vector<PMString> placeholders;
        // Both bounds are included. The first entry is a space, a TAB and 2, the last a space, a
        // TAB and 22, so a placeholder has the same TAB-separated form as a real row.
        for (int32 k = kFirstPlaceholder; k <= kLastPlaceholder; ++k)
        {
            PMString entry(" \t");
            entry.AppendNumber(k);
            placeholders.push_back(entry);
        }
        InterfacePtr<IStringListData> list(this, UseDefaultIID());
        if (list != nullptr)
            list->SetStringList(placeholders);
    }

    // The root is only the parent of the flat rows; its name is not taken from the string list and
    // it is not counted in GetNumListItems.
    NodeID GetRootNode() const override { return NodeID(new KxUINodeID("Root")); }
    int32 GetNumListItems() const override
    {
        InterfacePtr<IStringListData> list(this, UseDefaultIID());
        return list != nullptr ? list->GetStringList().Length() : 0;
    }
    NodeID GetNthListItem(const int32& n) const override
    {
        InterfacePtr<IStringListData> list(this, UseDefaultIID());
        // The range is tested before the cast to size_t, since -1 would become a huge index. With
        // 21 rows, 0 to 20 are valid and 21 gives an empty node.
        if (list == nullptr || n < 0 || n >= list->GetStringList().Length())
            return NodeID();
        return NodeID(new KxUINodeID(list->GetStringList()[std::size_t(n)]));
    }
};

class KxUITVWidgetMgr : public CTreeViewWidgetMgr
{
public:
    explicit KxUITVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}

    // Ties each row style to the resource its row widgets are made from. ApplyDataToWidget gets no
    // help from the style: a new layout must use the known child widget IDs to be filled.
    void RegisterStyles() override
    {
        RegisterStyleWidget(kKxUIRowStyleList, kKxUIRowListRsrcID, kKxUIPluginID);
        RegisterStyleWidget(kKxUIRowStyleNorm, kKxUIRowNormRsrcID, kKxUIPluginID);
        RegisterStyleWidget(kKxUIRowStyleLarge, kKxUIRowLargeRsrcID, kKxUIPluginID);
        RegisterStyleWidget(kKxUIRowStyleTile, kKxUIRowTileRsrcID, kKxUIPluginID);
        RegisterStyleWidget(kKxUIRowStyleUpdateStatus, kKxUIRowUpdateStatusRsrcID, kKxUIPluginID);
    }

    // Tells the row layouts apart by the child widgets they hold. It answers kTrue on every path,
    // also when there was nothing to fill.
    bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                             int32) const override
    {
        if (widgetList == nullptr)
            return kTrue;
        const PMString text = NodeText(node);
        InterfacePtr<ITextControlData> firstText(
            widgetList->FindWidget(kKxUIRowFirstTextWidgetID, 9999), UseDefaultIID());
        if (firstText == nullptr)
            return kTrue;
        PMString first, second;
        // Only a layout with a status icon takes this branch. Its first text is field 6, or field
        // 4 when 6 is empty, and its second is field 1; the other layouts show fields 1 and 2.
        if (IControlView* status = widgetList->FindWidget(kKxUIRowStatusIconWidgetID, 9999))
        {
            if (isTimeDateNewer(RowField(text, 3), RowField(text, 2)))
                status->SetRsrcID(kKxUIIconStatusChanged);
            first = RowField(text, 6);
            if (first.IsEmpty())
                first = RowField(text, 4);
            second = RowField(text, 1);
        }
        else
        {
            first = RowField(text, 1);
            second = RowField(text, 2);
        }
        firstText->SetString(first, kTrue, kFalse);
        // A layout without a second text ends here, so a preview is only handled in layouts that
        // have both.
        if (widgetList->FindWidget(kKxUIRowSecondTextWidgetID, 9999) == nullptr)
            return kTrue;
        SetChildText(widgetList, kKxUIRowSecondTextWidgetID, second);
        ShowPreview(widgetList->FindWidget(kKxUIRowPreviewWidgetID, 9999), text);
        return kTrue;
    }

private:
    // The preview shows the design file the row names; a row without one hides it.
    static void ShowPreview(IControlView* preview, const PMString& row)
    {
        const PMString path = DesignFileOfRow(row);
        const IDFile file(path);
        // The check answers an error code, so kSuccess, not a true value, means that the file is
        // there.
        if (SDKUtilities::FileExistsForRead(path) == kSuccess)
        {
            // Opened only to find out whether the file can be read. Nothing is read through the
            // stream, and it is closed before the preview gets the path.
            IPMStreamPtr stream(StreamUtil::CreateFileStreamRead(file));
            if (stream == nullptr)
                return;
            stream->Close();
            // This query also covers a row layout without a preview: a null view gives null file
            // data, and the return comes before preview is used.
            InterfacePtr<ISysFileData> fileData(preview, UseDefaultIID());
            if (fileData == nullptr)
                return;
            // The file is set before the view is shown and invalidated; a preview that was already
            // visible would otherwise keep the picture of its former row.
            fileData->Set(file);
            preview->Show();
            preview->Enable();
            preview->Invalidate();
        }
        else if (preview != nullptr)
        {
            preview->Hide();
            preview->Disable();
        }
    }
};

CREATE_PMINTERFACE(KxUITreeViewAdapter, kKxUITVHierarchyAdapterImpl)
CREATE_PMINTERFACE(KxUITVWidgetMgr, kKxUITVWidgetMgrImpl)
