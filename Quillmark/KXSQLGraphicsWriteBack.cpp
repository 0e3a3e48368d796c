#include "KXSQLGraphicsWriteBack.h"

#include "CreateObject.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IKxBarsRemote.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLImageItem.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLWriteBackPass.h"

#include <functional>

namespace
{

struct LinkedField
{
    PMString field;
    PMString key;
    PMString settings;
};

// The item's target field: only a template that is exactly one "[name]" (for images also
// followed by a placement group) names a field; the item must carry key and settings.
bool ReadLinkedField(const UIDRef& item, bool allowPlacementGroup, LinkedField& linked)
{
    PMString carried, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, linked.key, linked.settings, objectSettings, buildOrder, dateStamp);
    if (linked.key.IsEmpty() || linked.settings.IsEmpty())
        return false;
    std::u16string text = carried.GetUTF16String();
    if (allowPlacementGroup && !text.empty() && text.back() == u')')
    {
        const auto open = text.rfind(u'(');
        if (open == std::u16string::npos)
            return false;
        text.erase(open);
    }
    if (text.size() < 3 || text.front() != u'[' || text.back() != u']')
        return false;
    const std::u16string name = text.substr(1, text.size() - 2);
    if (name.find_first_of(u"[]") != std::u16string::npos)
        return false;
    linked.field = PMString(WideString(name));
    return true;
}

// Writes value into the linked field unless the record holds it already (or a value that
// stands for it, as sameAs tells); a refusal is noted.
void WriteIfChanged(const LinkedField& linked, const WideString& value, PMString* refused,
                    const std::function<bool(const WideString&)>& sameAs = {})
{
    // In a pass, a source that cannot be read is reached once: its values are counted, not sent;
    // a comparison fetch that fails is that first attempt.
    KXSQLWriteBackPass* pass = KXSQLWriteBackPass::Current();
    WideString record, header;
    // Asked afresh (not from a pass's file-base table): the value must be the stored one.
    if (pass != nullptr)
    {
        if (!pass->Fetch(linked.settings, linked.key, record, header))
        {
            pass->NotWritten(linked.settings);
            return;
        }
    }
    else
        GetSpecificRecordWithDBInfo(record, header, linked.key, "Quillmark write-back",
                                    linked.settings, WideString());
    if (record.IsEmpty())
        return;
    const WideString field(linked.field);
    if (GetIndexOfHeaderField(header, field) < 0)
        return;
    WideString current;
    FindDataInRecord(header, record, field, current);
    if (current == value || (sameAs && sameAs(current)))
        return;
    PMString server, user, password, database, table, idField, extension, folder, connection, odbc,
        fileBase, styling, groupField, groupContents, query, scripts, preScript, postScript,
        designs, listField, dateField;
    int32 port = 0;
    // The password of the setting the item was made from, as its record was read.
    GetDatabaseSettingsFromPersist(
        FillPasswordFromProjectSettings(linked.settings), server, port, user, password, database,
        table, idField, extension, folder, connection, odbc, fileBase, styling, groupField,
        groupContents, query, scripts, preScript, postScript, designs, listField, dateField);
    const int32 status = UpdateBaseFieldWithInfo(value, linked.field, linked.key, server, port,
                                                 user, password, database, table, idField,
                                                 connection, odbc, fileBase);
    if (status != 0 && refused != nullptr)
    {
        refused->Append(linked.field);
        refused->Append(PlatformChar(0x0D));
    }
    if (status != 0 && pass != nullptr)
        pass->WriteRefused(linked.settings);
}

} // namespace

void UpdateBaseImage(UIDRef item, PMString* refused)
{
    LinkedField linked;
    if (!ReadLinkedField(item, true, linked))
        return;
    PMString path;
    GetFirstImageName(item, path);
    const PMString folder = myGetLine(linked.settings, ';', 9);
    const PMString extension = myGetLine(linked.settings, ';', 8);
    std::u16string name = path.GetUTF16String();
    // Only a file of the image folder can be named by a record value. The folder as the image
    // updater joins it (FileOfFolderAndName): a prefix, or followed by one "/".
    const std::u16string prefix = folder.GetUTF16String();
    if (name.empty() || prefix.empty() || name.rfind(prefix, 0) != 0)
        return;
    name.erase(0, prefix.size());
    if (prefix.back() != u'/' && !name.empty() && name.front() == u'/')
        name.erase(0, 1);
    if (!extension.IsEmpty())
    {
        const std::u16string suffix = u"." + extension.GetUTF16String();
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.erase(name.size() - suffix.size());
    }
    if (name.empty() || name.find(u'/') != std::u16string::npos)
        return;
    // A record value that names this file already (but for case) stays as it is.
    WriteIfChanged(linked, WideString(name), refused,
                   [&](const WideString& current)
                   { return PictureFileOfName(folder, PMString(current), extension) == path; });
}

void UpdateBaseBarcode(UIDRef item, PMString* refused)
{
    LinkedField linked;
    if (!ReadLinkedField(item, false, linked))
        return;
    InterfacePtr<IKxBarsRemote> engine(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    if (engine == nullptr)
        return;
    PMString data;
    engine->GetPersistBarVarData(item, data);
    const PMString digits = myGetLine(data, ';', 10);
    if (digits.IsEmpty() || digits == PMString("UNDEFINED"))
        return;
    WriteIfChanged(linked, WideString(digits), refused);
}

void GetInlineBaseUpdateGraphics(IDocument*, UIDRef, ITextModel* story, WideString, WideString,
                                 int32 start, int32 length, PMString, PMString, bool,
                                 PMString* refused)
{
    if (story == nullptr)
        return;
    InterfacePtr<IOwnedItemStrand> strand(static_cast<IOwnedItemStrand*>(
        story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (strand == nullptr)
        return;
    OwnedItemDataList owned;
    strand->CollectOwnedItems(start, length, &owned);
    IDataBase* db = ::GetUIDRef(story).GetDataBase();
    for (const OwnedItemData& entry : owned)
    {
        if (entry.fClassID != kInlineBoss)
            continue;
        InterfacePtr<IHierarchy> anchor(db, entry.fUID, UseDefaultIID());
        if (anchor == nullptr || anchor->GetChildCount() == 0)
            continue;
        const UIDRef frame(db, anchor->GetChildUID(0));
        if (IsBarCode(frame))
            UpdateBaseBarcode(frame, refused);
        else
            UpdateBaseImage(frame, refused);
    }
}
