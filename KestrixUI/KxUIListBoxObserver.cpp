/*
 * Turns a selection change in the palette's list into an action on the document. The handler reads
 * the selected rows, takes the first and branches on CurrentPanelView: it either resolves the row
 * to a page item and selects it, or builds a tag and hands it to the text selection or writes it
 * into the selected items' stored data. Rows resolve to items only after SetUpdateStatusDataBase
 * has recorded the database their report came from.
 */
#include "KxUIListBoxObserver.h"

#include "CObserver.h"
#include "DorvelTextHandlers.h"
#include "HostIDs.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IKXSQLData.h"
#include "IKxUISuite.h"
#include "ILayoutControlData.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ISelectionManager.h"
#include "ISpreadList.h"
#include "ImplementationFactory.h"
#include "KXSQLSharedUtils.h"
#include "KxUIDesignBrowser.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIWidgetFunctions.h"
#include "Utils.h"

#include <array>

namespace
{
const PMString kDelPart("***DelPart***");
const PlatformChar kTab(0x09);
const PlatformChar kCR(0x0D);

const IDataBase* updateStatusDataBase = nullptr;

// The row's name between the palette's tag characters.
PMString MergeTagOf(const PMString& name)
{
    PMString tag;
    tag.Append(myMergetagType.GetChar(0));
    tag.Append(name);
    tag.Append(myMergetagType.GetChar(1));
    return tag;
}

void ShowAndSelect(const UIDRef& item)
{
    // The variable goes in with the item's own UID and is used as the spread's UID after the call.
    UID spreadUID = item.GetUID();
    FindSpreadUID(spreadUID, item.GetDataBase());
    InterfacePtr<ISpread> spread(item.GetDataBase(), spreadUID, UseDefaultIID());
    Utils<ILayoutUIUtils> layoutUI;
    InterfacePtr<ILayoutControlData> layout(layoutUI ? layoutUI->QueryFrontLayoutData() : nullptr);
    // The page count matters because the view is switched through the spread's first page.
    if (spread == nullptr || layout == nullptr || spread->GetNumPages() < 1)
        return;
    // The page is set only when another spread is in front, so a view already on the right spread
    // stays where the user left it.
    if (layout->GetSpread() != spreadUID)
        layout->SetPage(spread->GetNthPageUID(0));
    Utils<ISelectionUtils> selection;
    ISelectionManager* manager = selection ? selection->GetActiveSelection() : nullptr;
    if (manager == nullptr)
        return;
    // A selection that is not a layout selection, such as one in text, is dropped before page
    // items are selected.
    if (!manager->HasLayoutSelection())
        manager->DeselectAll();
    manager->SelectPageItems(UIDList(item));
}

// The item may take a merge tag: a graphic frame (empty or not), a barcode or a text frame.
bool TakesMergeTag(const UIDRef& item, IPageItemTypeUtils* types)
{
    const bool bar = HasBarCodeData(item);
    const bool textFrame = types->IsTextFrame(item);
    if (!(types->IsGraphicFrame(item) || IsEmptyGraphicFrame(item) || bar || textFrame))
        return false;
    // Every kind needs this interface, so even a barcode or text frame without it is refused.
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    if (frame == nullptr)
        return false;
    // Past the first test, this excludes only a graphic frame that has no content and does not
    // count as an empty graphic frame either.
    return frame->HasContent() || IsEmptyGraphicFrame(item) || bar || textFrame;
}

// Stored field 1 becomes the tag; fields 2 to 6 are written back as they were.
void WriteMergeTag(const UIDRef& item, const PMString& tag)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return;
    // myGetLine splits at a single character, so the longer separator is turned into a tab first.
    const PMString fields = myReplace(data->Get(), kDelPart, "\t");
    PMString stored = tag;
    stored.Append(kDelPart);
    // The result has six fields, each ended by the separator, so the fields after the tag keep
    // their positions even when some are empty.
    for (int32 n = 2; n <= 6; ++n)
    {
        stored.Append(myGetLine(fields, kTab, n));
        stored.Append(kDelPart);
    }
    data->Set(stored);
}

void TagSelection(const PMString& row)
{
    const PMString tag = MergeTagOf(RowField(row, 1));
    Utils<ISelectionUtils> selection;
    InterfacePtr<IKxUISuite> suite(selection ? selection->QuerySuite<IKxUISuite>() : nullptr);
    if (suite == nullptr)
        return;
    // In this case the tag goes to the suite together with the range request; start and length are
    // not read here.
    if (suite->CanDoSomething() == 1)
    {
        int32 start = 0, length = 0;
        suite->GetTextSelectionRange(start, length, tag);
        return;
    }
    UIDList items;
    suite->GetLayoutSelection(items);
    Utils<IPageItemTypeUtils> types;
    if (!types)
        return;
    // Each item is tested by itself, so a mixed selection tags the items that qualify and leaves
    // the others alone.
    for (int32 i = 0; i < items.Length(); ++i)
        if (TakesMergeTag(items.GetRef(i), types))
            WriteMergeTag(items.GetRef(i), tag);
}
} // namespace

void SetUpdateStatusDataBase(const IDataBase* dataBase)
{
    updateStatusDataBase = dataBase;
}

bool IsUpdateStatusDataBase(const IDataBase* dataBase)
{
    return dataBase != nullptr && dataBase == updateStatusDataBase;
}

UIDRef UpdateStatusRowItem(const PMString& row)
{
    IDocument* document = GetFrontDocument();
    IDataBase* db = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    bool16 notNumber = kFalse;
    const int32 number = RowField(row, 4).GetAsNumber(&notNumber);
    // The database is compared before any lookup, since the same number in another document would
    // mean another object.
    if (db == nullptr || db != updateStatusDataBase || notNumber || number <= 0)
        return UIDRef();
    const UID uid{uint32(number)};
    if (!db->IsValidUID(uid))
        return UIDRef();
    const UIDRef item(db, uid);
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    PMString carried, key, settings, objectSettings, buildOrder, date;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, date);
    // A live UID is not enough: the item must have geometry and carry a record key equal to the
    // row's. The other values are fetched only because the call returns them together.
    if (geometry == nullptr || key.IsEmpty() || key != RowField(row, 1))
        return UIDRef();
    return item;
}

bool HasBarCodeData(UIDRef item)
{
    return IsBarCode(item);
}

void HandleListBoxSelection()
{
    PMString rows;
    GetSelectedListBoxItem(rows);
    const PMString row = myGetLine(rows, kCR, 1);
    if (CurrentPanelView == PMString("UpdateStatus"))
    {
        const UIDRef item = UpdateStatusRowItem(row);
        if (item.GetDataBase() != nullptr)
            ShowAndSelect(item);
        // Leaves even when no item was found, so that an update-status row is never written as a
        // merge tag.
        return;
    }
    if (!rows.IsEmpty())
        TagSelection(row);
}

class KxUIListBoxObserver : public CObserver
{
public:
    explicit KxUIListBoxObserver(IPMUnknown* boss) : CObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override { AttachTo(this, IID_ITREEVIEWCONTROLLER); }
    void AutoDetach() override { DetachFrom(this, IID_ITREEVIEWCONTROLLER); }
    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void*) override
    {
        // Other messages of the tree controller are ignored.
        if (protocol == IID_ITREEVIEWCONTROLLER && change == kListSelectionChangedMessage)
            HandleListBoxSelection();
    }
};

CREATE_PMINTERFACE(KxUIListBoxObserver, kKxUIListBoxObserverImpl)
