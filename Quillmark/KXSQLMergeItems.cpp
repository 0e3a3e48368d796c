// The merge of a record the caller holds into freshly placed items, and the post-process that
// links the placed items to it.
#include "CmdUtils.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLButtonItem.h"
#include "KXSQLImageItem.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLObjectSettings.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTagDisplay.h"
#include "KXSQLTextMerge.h"
#include "KXSQLUpdate.h"
#include "KXSQLUpdateSteps.h"
#include "Utils.h"

#include <algorithm>
#include <vector>

namespace
{

// Merges the record into the list's items; a barcode rebuilt by its updater takes the old one's
// place in the list, so that the list keeps naming the placed items position by position.
void MergeItemsInPlace(IDocument* document, UIDList& items, const WideString& header,
                       const WideString& record, const PMString& key, const PMString& settings,
                       const PMString& product)
{
    IDataBase* listDB = items.GetDataBase();
    // Merged values beside field texts shown would leave the page showing neither.
    ShowTagValuesBeforeMerge(listDB);
    std::vector<PMReal> shifts(std::size_t(std::max<int32>(items.Length(), 1)), PMReal(0));
    Utils<IPageItemTypeUtils> typeUtils;
    for (int32 i = 0; i < items.Length() && i < int32(shifts.size()); ++i)
    {
        UIDRef item = items.GetRef(i);
        if (item.GetDataBase() == nullptr)
            continue;
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        if (hierarchy == nullptr)
            continue;
        const UIDRef layer(item.GetDataBase(), hierarchy->GetLayerUID());
        const KXSQLTableFieldsRead tableFields;
        if (listDB->GetClass(item.GetUID()) == kPushButtonItemBoss)
            UpdateButtonItem(item, header, record, key, settings, false, false, PMString(),
                             product);
        if (IsBarCode(item))
        {
            UIDRef rebuilt(nullptr, kInvalidUID);
            UpdateBarItem(rebuilt, item, layer, header, record, listDB, document, key, settings,
                          true, true, PMString(), product);
            item = rebuilt;
            if (item.GetDataBase() != nullptr)
            {
                items.Remove(i);
                items.Insert(item.GetUID(), i);
            }
        }
        if (item.GetDataBase() == nullptr)
            continue; // no barcode stands in the old one's place
        if (InterfacePtr<IPMUnknown> graphic(item, IID_IGRAPHICFRAMEDATA); graphic != nullptr)
            UpdateImageItem(item, header, record, listDB, document, key, settings, true, product,
                            false, PMString());
        // From here on item scripts run: one may delete the item, which the merge then leaves.
        if (typeUtils != nullptr && typeUtils->IsTextFrame(item))
            if (ITextModel* story = GetTextModelFromFrame(item); story != nullptr)
            {
                handleTextToModel(story, header, record, key, settings, document);
                if (ObjectStillExists(item))
                    UpdateInlineItemsOfStory(document, item, GetTextModelFromFrame(item), header,
                                             record, key, settings, false,
                                             PMString("Quillmark"), false, PMString());
            }
        if (!ObjectStillExists(item))
            continue;
        if (hasTextOnPath(item))
            if (ITextModel* story = GetTextModelFromTOP(item); story != nullptr)
                handleTextToModel(story, header, record, key, settings, document);
        ApplyObjectSettings(listDB, item, header, record, shifts.data(), i, 1, settings);
        if (ObjectStillExists(item))
            RememberMerge(item, header, record, key, settings, tableFields);
    }
}

// The record as a merge takes it: a value too long to merge is merged as empty (the build's
// summary and the refresh name it). A record longer than the limit is copied to be checked.
const WideString& MergeableRecord(const WideString& header, const WideString& record,
                                  WideString& limited)
{
    if (record.NumUTF16TextChars() <= kMaxMergedValueLength)
        return record;
    limited = record;
    return EmptyOverlongValues(header, limited).empty() ? record : limited;
}

} // namespace

void MergeItemsInList(IDocument* document, UIDList items, const WideString& header,
                      const WideString& record, PMString key, PMString settings, WideString,
                      PMString product)
{
    MergeItemsInListInPlace(document, items, header, record, key, settings, product);
}

void MergeItemsInListInPlace(IDocument* document, UIDList& items, const WideString& header,
                             const WideString& record, const PMString& key,
                             const PMString& settings, const PMString& product)
{
    WideString limited;
    MergeItemsInPlace(document, items, header, MergeableRecord(header, record, limited), key,
                      settings, product);
}

void PostProcess(UIDList items, PMString key, PMString settings, IDocument* document,
                 const WideString& header, const WideString& fetched, WideString,
                 PMString product, PMString& threading)
{
    WideString limited;
    const WideString& record = MergeableRecord(header, fetched, limited);
    threading = PMString();
    releaseGroup(items);
    // The value-20 list lines up with the placed items: a rebuilt barcode is linked and listed
    // in the place of the one it replaced.
    MergeItemsInPlace(document, items, header, record, key, settings, product);
    WideString date("[");
    date.Append(WideString(myGetLine(settings, ';', 22)));
    date.Append(WideString("]"));
    MergeContentToString(date, header, record);
    const PMString dateStamp(date);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        IDataBase* db = item.GetDataBase();
        if (db == nullptr || item.GetUID() == kInvalidUID ||
            db->GetClass(item.GetUID()) == kInvalidClass)
            continue; // deleted by the merge
        PMString carried, oldKey, oldSettings, objectSettings, buildOrder, oldDate;
        GetKXSQLData(item, carried, oldKey, oldSettings, objectSettings, buildOrder, oldDate);
        SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        threading.Append(myGetLine(objectSettings, ';', 20));
        threading.Append("\r");
    }
}
