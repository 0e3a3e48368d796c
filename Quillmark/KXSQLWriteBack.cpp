#include "KXSQLWriteBack.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "ErrorUtils.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLFacade.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "KXSQLDeletedValues.h"
#include "KXSQLFacade.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLGraphicsWriteBack.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTagDisplay.h"
#include "KXSQLWriteBackPass.h"
#include "ProgressBar.h"
#include "Utils.h"

#include <map>

namespace
{

const PMString kDefaultCarried("kKXSQLDefaultStringKey");

// The page shows the data tags' field texts in place of their values (KXSQLTagDisplay.h): what
// would be written is not what the page shows, nor is text typed over a field text told from a
// change of the card's design. Nothing is written; the user is told so in one sentence.
bool RefusedWhileFieldTextsShown(IDataBase* db)
{
    if (!KXSQLFieldTextsShown(db))
        return false;
    CAlert::InformationAlert("Nothing was written back: the data tags show their field names, "
                             "not their values; show the values (Show Tags) and write back "
                             "again.");
    KXSQLForgetWriteBackOutcomes(db);
    if (!CmdUtils::IsProcessing())
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return true;
}

// The data-tagged runs of a story written back through the tag facade (into the pass under way).
void WriteBackTaggedText(ITextModel* story, const PMString& key, const PMString& settings)
{
    Utils<IKXSQLFacade> facade;
    if (story != nullptr && facade)
        facade->GetBoxTags(story, WideString(), WideString(), key, settings, false, true,
                           PMString("Quillmark"));
}

void WriteBackItem(IDocument* document, const UIDRef& item, const PMString& carried,
                   const PMString& key, const PMString& settings)
{
    Utils<IPageItemTypeUtils> types;
    if (IsBarCode(item) && carried != kDefaultCarried)
        UpdateBaseBarcode(item);
    if (types && types->IsGraphicFrame(item) && carried != kDefaultCarried)
        UpdateBaseImage(item);
    if (types && types->IsTextFrame(item))
        if (ITextModel* story = GetTextModelFromFrame(item))
        {
            GetInlineBaseUpdateGraphics(document, item, story, WideString(), WideString(), 0,
                                        story->TotalLength(), key, settings, false);
            WriteBackTaggedText(story, key, settings);
        }
    if (hasTextOnPath(item))
        if (ITextModel* path = GetTextModelFromTOP(item))
            WriteBackTaggedText(path, key, settings);
}

// The date stamp follows the record's date field (value 22 of the settings), as the pass read
// the record for an edit; a record the pass had no edit of is not read for it (the refresh keeps
// the stamp), and a source the pass does not reach leaves it as it is. An item that showed its record as
// last merged before its edits were written (asMerged) shows the record now holding them as a
// merge of it would: it keeps the digest of that merge, so that the refresh finds it current.
void RefreshDateStamp(const UIDRef& item, KXSQLWriteBackPass& pass, bool asMerged)
{
    PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
    WideString record, header;
    if (!pass.FetchRead(settings, key, record, header))
        return;
    WideString date("[");
    date.Append(WideString(myGetLine(settings, ';', 22)));
    date.Append(WideString("]"));
    MergeContentToString(date, header, record);
    SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, PMString(date));
    if (!asMerged || record.IsEmpty())
        return;
    // An item without a digest (a barcode or picture that runs no script keeps none), or with
    // one in a form kept before the fields read apart were (the tables', the designs' items'),
    // is left to the refresh.
    const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(item);
    if (stored && !stored->wholeRecord && stored->designItemsApart)
        RememberMerge(item, header, record, key, settings, stored->tableFields);
}

// documentItems: the items are the document's, as ExportTextAllFrames lists them.
void WriteBackList(IDocument* document, UIDList items, bool documentItems)
{
    if (RefusedWhileFieldTextsShown(items.GetDataBase()))
        return;
    // Without items too: the closing alert says that nothing was edited.
    KXSQLWriteBackPass pass;
    if (documentItems)
        pass.SetDocumentItems(items);
    Utils<IPageItemTypeUtils> types;
    // Its cancel also ends the pass when the script that started it must stop.
    RangeProgressBar progress("Writing Linked Values Back", 0, items.Length(), kTrue);
    // What the pass changes in the document (the values written, now merged, and the date
    // stamps) is one undo step; none when it changes nothing.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Write Linked Values Back");
    // The first walk reads and judges every edit, the second changes the items by what became
    // of their edits once each source was written in one go (KXSQLWriteBackPass.h).
    pass.BeginCollecting();
    int32 reached = items.Length();
    // Whether each item showed its record as last merged, told by the record as the pass reads
    // it for the first of its edits (before the pass changes the item).
    std::map<UID, bool> showedRecord;
    for (int32 walk = 0; walk < 2; ++walk)
    {
        for (int32 i = 0; i < (walk == 0 ? items.Length() : reached); ++i)
        {
            // Stopped, the first walk still goes on to name the edits of the items after it as
            // not reached (it reads and writes nothing for them).
            if (walk == 0 && !pass.IsStopped())
            {
                progress.SetPosition(i);
                if (progress.WasCancelled())
                {
                    pass.Stopped(i, items.Length());
                    reached = i;
                }
            }
            const UIDRef item = items.GetRef(i);
            InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
            if (hierarchy == nullptr)
                continue;
            PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
            GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
            // An unlinked item is not this pass's business: its data string stays as it is.
            if (key.IsEmpty() || settings.IsEmpty())
                continue;
            // The second walk changes only the items of the edits and of the records read.
            if (walk == 1 && !pass.HasWorkInApplying(item, settings, key))
                continue;
            // A value deleted whole is written as the empty value (KXSQLDeletedValues.h).
            if (walk == 0)
                KeepDeletedValuesLinked(item);
            pass.SetItem(item, settings, key,
                         [&, dateStamp](const WideString& header, const WideString& record)
                         {
                             showedRecord[item.GetUID()] = ItemShowsRecord(
                                 item, header, record, key, settings, dateStamp, dateStamp, types);
                         });
            for (const KXSQLMergedTag& tag : ValuesDeletedWithTextAround(item))
                pass.NotWritable(tag.table, tag.key, PMString(PlainMergeFieldName(tag.field)),
                                 "the value was deleted with the text around it (its link went "
                                 "with it): delete or type over the value alone");
            WriteBackItem(document, item, carried, key, settings);
            if (walk == 1)
                RefreshDateStamp(item, pass,
                                 showedRecord[item.GetUID()] && pass.ItemEditsAllTaken());
        }
        if (walk == 0)
        {
            pass.WriteCollected();
            pass.BeginApplying();
        }
    }
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
    progress.Abort();
    if (!pass.Report() && !CmdUtils::IsProcessing())
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

} // namespace

void UpdateBaseFromList(IDocument* document, UIDList items)
{
    WriteBackList(document, items, false);
}

void ExportTextAllFrames(IDocument* document)
{
    IDataBase* db = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    if (db == nullptr)
        return;
    UIDList items(db);
    GetUpdatePageItemList(db, items);
    releaseGroup(items);
    WriteBackList(document, items, true);
}
