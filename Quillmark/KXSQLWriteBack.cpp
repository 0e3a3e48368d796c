#include "KXSQLWriteBack.h"

#include "CAlert.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLGraphicsWriteBack.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLWriteBackPass.h"
#include "Utils.h"

namespace
{

const PMString kDefaultCarried("kKXSQLDefaultStringKey");

void WriteBackItem(IDocument* document, const UIDRef& item, const PMString& carried,
                   const PMString& key, const PMString& settings, PMString& refused)
{
    Utils<IPageItemTypeUtils> types;
    if (IsBarCode(item) && carried != kDefaultCarried)
        UpdateBaseBarcode(item, &refused);
    if (types && types->IsGraphicFrame(item) && carried != kDefaultCarried)
        UpdateBaseImage(item, &refused);
    if (types && types->IsTextFrame(item))
        if (ITextModel* story = GetTextModelFromFrame(item))
        {
            GetInlineBaseUpdateGraphics(document, item, story, WideString(), WideString(), 0,
                                        story->TotalLength(), key, settings, false, &refused);
            WriteBackTaggedText(story, key, settings, refused);
        }
    if (hasTextOnPath(item))
        if (ITextModel* path = GetTextModelFromTOP(item))
            WriteBackTaggedText(path, key, settings, refused);
}

// The date stamp follows the record's date field (value 22 of the settings), read over the
// pass's connection; a source the pass does not reach leaves it as it is.
void RefreshDateStamp(const UIDRef& item, KXSQLWriteBackPass& pass)
{
    PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
    WideString record, header;
    if (!pass.Fetch(settings, key, record, header))
        return;
    WideString date("[");
    date.Append(WideString(myGetLine(settings, ';', 22)));
    date.Append(WideString("]"));
    MergeContentToString(date, header, record);
    SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, PMString(date));
}

} // namespace

void UpdateBaseFromList(IDocument* document, UIDList items)
{
    PMString refused;
    KXSQLWriteBackPass pass;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        if (hierarchy == nullptr)
            continue;
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        // An unlinked item is not this pass's business: its data string stays as it is.
        if (key.IsEmpty() || settings.IsEmpty())
            continue;
        // An item of a source the pass does not reach is still walked, so that its values are
        // counted; nothing is sent.
        WriteBackItem(document, item, carried, key, settings, refused);
        RefreshDateStamp(item, pass);
    }
    if (const std::vector<std::string> sentences = pass.Sentences(); !sentences.empty())
    {
        std::string message;
        for (const std::string& sentence : sentences)
            message += (message.empty() ? "" : "\r") + sentence;
        CAlert::InformationAlert(PMString(message));
    }
    if (!refused.IsEmpty())
    {
        PMString message("The data source did not take these fields:\r");
        message.Append(refused);
        CAlert::InformationAlert(message);
    }
}

void ExportTextAllFrames(IDocument* document)
{
    IDataBase* db = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    if (db == nullptr)
        return;
    UIDList items(db);
    GetUpdatePageItemList(db, items);
    releaseGroup(items);
    UpdateBaseFromList(document, items);
}
