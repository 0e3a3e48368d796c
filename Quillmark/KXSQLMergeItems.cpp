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
#include "KXSQLObjectSettings.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "KXSQLUpdate.h"
#include "KXSQLUpdateSteps.h"
#include "Utils.h"

#include <algorithm>
#include <vector>

void MergeItemsInList(IDocument* document, UIDList items, WideString header, WideString record,
                      PMString key, PMString settings, WideString, PMString product)
{
    IDataBase* listDB = items.GetDataBase();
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
        if (listDB->GetClass(item.GetUID()) == kPushButtonItemBoss)
            UpdateButtonItem(item, header, record, key, settings, false, false, PMString(),
                             product);
        if (IsBarCode(item))
        {
            UIDRef rebuilt(nullptr, kInvalidUID);
            UpdateBarItem(rebuilt, item, layer, header, record, listDB, document, key, settings,
                          true, true, PMString(), product);
            item = rebuilt;
        }
        if (item.GetDataBase() == nullptr)
            continue; // no barcode stands in the old one's place
        if (InterfacePtr<IPMUnknown> graphic(item, IID_IGRAPHICFRAMEDATA); graphic != nullptr)
            UpdateImageItem(item, header, record, listDB, document, key, settings, true, product,
                            false, PMString());
        if (typeUtils != nullptr && typeUtils->IsTextFrame(item))
            if (ITextModel* story = GetTextModelFromFrame(item); story != nullptr)
            {
                handleTextToModel(story, header, record, key, settings, document);
                UpdateInlineItemsOfStory(document, item, story, header, record, key, settings,
                                         false, PMString("Quillmark"), false, PMString());
            }
        if (hasTextOnPath(item))
            if (ITextModel* story = GetTextModelFromTOP(item); story != nullptr)
                handleTextToModel(story, header, record, key, settings, document);
        ApplyObjectSettings(listDB, item, header, record, shifts.data(), i, 1, settings);
    }
}

void PostProcess(UIDList items, PMString key, PMString settings, IDocument* document,
                 WideString header, WideString record, WideString wordStyling, PMString product,
                 PMString& threading)
{
    threading = PMString();
    releaseGroup(items);
    MergeItemsInList(document, items, header, record, key, settings, wordStyling, product);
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
