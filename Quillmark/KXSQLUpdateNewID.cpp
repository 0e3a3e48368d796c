// The update passes with a record given by the caller: one record for every item, or one record
// line per item.
#include "CmdUtils.h"
#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageItemTypeUtils.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLButtonItem.h"
#include "KXSQLDeletedValues.h"
#include "KXSQLImageItem.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLObjectSettings.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTagDisplay.h"
#include "KXSQLUpdate.h"
#include "KXSQLUpdateSteps.h"
#include "Utils.h"

#include <algorithm>
#include <vector>

namespace
{

// Header and record texts end every value with CR; a line's last value has none of its own.
void EndWithCR(WideString& text)
{
    const std::u16string units = text.GetUTF16String();
    // Empty text, or text already ended by CR, stays as it is, so that no empty value is added at
    // its end.
    if (!units.empty() && units.back() != u'\r')
        text.Append(WideString(std::u16string(1, u'\r')));
}

} // namespace

// Unlike UpdateItemsInList, this merges without asking whether an item already shows the record.
// The kinds of item are tested one after another, not as alternatives: an item that passes several
// tests goes through each updater.
void UpdateItemsInListNewID(IDocument* document, UIDList items, const WideString& header,
                            const WideString& record, PMString key, PMString settings, bool relink,
                            PMString product)
{
    IDataBase* db = items.GetDataBase();
    if (db == nullptr)
        return;
    // Shared by the ApplyObjectSettings calls of the whole loop; one slot at least, so that an
    // empty list still gives a valid array.
    std::vector<PMReal> shifts(std::size_t(std::max<int32>(items.Length(), 1)), PMReal(0));
    Utils<IPageItemTypeUtils> typeUtils;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Update Linked Items");
    ShowTagValuesBeforeMerge(db);
    for (int32 i = 0; i < items.Length() && i < int32(shifts.size()); ++i)
    {
        UIDRef item = items.GetRef(i);
        UIDRef parent;
        GetParentRef(item, parent);
        // Stands before the item's first merge and is read by RememberMerge after the last, so it
        // has to live through the whole turn of the loop.
        const KXSQLTableFieldsRead tableFields;
        if (IsBarCode(item))
        {
            // The updater may leave a rebuilt barcode in item, which the later steps then work on;
            // old keeps the reference from before.
            const UIDRef old = item;
            UpdateBarItem(item, old, parent, header, record, db, document, key, settings, relink,
                          false, PMString(), product);
        }
        if (db->GetClass(item.GetUID()) == kPushButtonItemBoss)
            UpdateButtonItem(item, header, record, key, settings, false, false, PMString(),
                             product);
        if (InterfacePtr<IPMUnknown> graphic(item, IID_IGRAPHICFRAMEDATA); graphic != nullptr)
            UpdateImageItem(item, header, record, db, document, key, settings, relink, product,
                            false, PMString());
        // From here on item scripts run: one may delete the item, which the pass then leaves.
        if (typeUtils != nullptr && typeUtils->IsTextFrame(item))
        {
            // A value deleted whole keeps its field (KXSQLDeletedValues.h).
            KeepDeletedValuesLinked(item);
            RestoreAndMergeStory(GetTextModelFromFrame(item), header, record, key, settings,
                                 relink, product, document);
            if (ObjectStillExists(item))
                UpdateInlineItemsOfStory(document, item, GetTextModelFromFrame(item), header,
                                         record, key, settings, relink, product, false,
                                         PMString());
        }
        if (!ObjectStillExists(item))
            continue;
        if (hasTextOnPath(item))
            RestoreAndMergeStory(GetTextModelFromTOP(item), header, record, key, settings, relink,
                                 product, document);
        if (relink)
        {
            PMString carried, oldKey, oldSettings, objectSettings, buildOrder, dateStamp;
            // Read first because the data string is written whole: only key and settings are
            // replaced, the other values, the stored date among them, go back as they were.
            GetKXSQLData(item, carried, oldKey, oldSettings, objectSettings, buildOrder,
                         dateStamp);
            SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        }
        ApplyObjectSettings(db, item, header, record, shifts.data(), i, 1, settings);
        // Asked again, since the item may be gone once its object settings are applied.
        if (ObjectStillExists(item))
            RememberMerge(item, header, record, key, settings, tableFields);
    }
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
}

// The key passed in is not used: each line gives its own. Every item goes to
// UpdateItemsInListNewID in a separate list, so the shifts start anew with each record line.
void UpdateItemsInListNewIDServer(IDocument* document, UIDList items, const WideString& headerLine,
                                  const WideString& recordLines, PMString, PMString settings,
                                  bool relink, PMString product)
{
    if (document == nullptr)
        return;
    IDataBase* db = document->GetDocumentDataBase();
    const WideString tab(std::u16string(1, u'\t'));
    const WideString cr(std::u16string(1, u'\r'));
    WideString idField;
    GetUnicodeItem(idField, WideString(settings), u';', 7);
    const int32 lineCount = CountUnicodeItems(recordLines, u'\r');
    WideString header = headerLine;
    SearchReplaceUnicode(header, tab, cr);
    EndWithCR(header);
    // Without an ID field the first line holds the field names: records start on line 2. Only
    // lines ended by CR are records; the text after the last CR is none.
    const int32 firstLine = idField.NumUTF16TextChars() == 0 ? 2 : 1;
    const int32 records = lineCount - (firstLine - 1);
    // Encloses the sequences begun for the single items, so that the whole list is one undo step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Update Linked Items");
    for (int32 i = 0; i < items.Length() && i < records; ++i)
    {
        UIDList one(db);
        one.Append(items.GetRef(i).GetUID());
        WideString record;
        // The line has to be cut out while CR still separates lines only; after the replacement CR
        // separates values. "7 TAB Anna" becomes "7 CR Anna CR", in step with the header "ID CR
        // Name CR", and the ID field gives key 7.
        GetUnicodeItem(record, recordLines, u'\r', firstLine + i);
        SearchReplaceUnicode(record, tab, cr);
        EndWithCR(record);
        WideString key;
        FindDataInRecord(header, record, idField, key);
        // Works on the list of one, not on items, so that index i still pairs the following items
        // with their lines.
        releaseGroup(one);
        UpdateItemsInListNewID(document, one, header, record, PMString(key), settings, relink,
                               product);
    }
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
}
