// The example's summary of a built catalogue: the build engine's check of the data problems a
// build goes on with (KestrixMain/KxMainDataProblems.h), fed from the data read again, the design
// placed and taken away again, and the items of the built pages.
#include "CatalogueCheck.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelTableText.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLID.h"
#include "KXSQLSharedUtils.h"
#include "KxMainDataProblems.h"
#include "UIDRef.h"

#include <algorithm>
#include <map>
#include <utility>

namespace
{

std::string Text(const WideString& text)
{
    return PMString(text).GetUTF8String();
}

// The records of the data by key (the first record of each), as views of its text.
std::map<std::string, std::u16string_view> RecordsByKey(const CatalogueData& base)
{
    const int32 keyPosition = GetIndexOfHeaderField(base.header, WideString(base.idField));
    std::map<std::string, std::u16string_view> records;
    const std::u16string_view data = base.data.GetUTF16String();
    for (std::size_t start = 0; start < data.size();)
    {
        const std::size_t end = std::min(data.find(u'\r', start), data.size());
        const std::u16string_view row = data.substr(start, end - start);
        if (keyPosition > 0 && !DorvelTable::HasNoKey(row, 0))
            records.try_emplace(
                Text(WideString(std::u16string(DorvelTable::TableField(row, keyPosition)))), row);
        start = end + 1;
    }
    return records;
}

// The record text of a row: every value followed by CR.
WideString RecordText(std::u16string_view row)
{
    std::u16string record(row);
    std::replace(record.begin(), record.end(), u'\t', u'\r');
    if (record.empty() || record.back() != u'\r')
        record += u'\r';
    return WideString(std::move(record));
}

// Each linked item of the document whose record the data holds, with its carried text merged.
void CheckBuiltItems(IDocument* document, const CatalogueData& base, kxmain::DataProblems& problems)
{
    IDataBase* db = document->GetDocumentDataBase();
    UIDList items(db);
    GetPageItemList(db, items);
    releaseGroup(items);
    const std::map<std::string, std::u16string_view> records = RecordsByKey(base);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        const auto found = records.find(key.GetUTF8String());
        if (settings.empty() || found == records.end() ||
            carried.GetUTF8String().find('[') == std::string::npos)
            continue;
        WideString merged(carried);
        MergeContentToString(merged, base.header, RecordText(found->second));
        problems.NoteItem(item, Text(merged), found->first, settings);
    }
}

// The texts of the design's items that may hold merge fields: the carried text of each item's
// data string and its story. The design is placed on the first spread and the placement rolled
// back, as the upload dialog finds a design's fields: the document stays as it was.
std::string DesignTexts(IDocument* document, const PMString& design)
{
    IDataBase* db = document->GetDocumentDataBase();
    InterfacePtr<IKXSQLRemote> linked(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (linked == nullptr || spreads == nullptr || spreads->GetSpreadCount() == 0)
        return std::string();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return std::string();
    const PMReal keepPosition = 12345678910.11;
    UIDList placed(db);
    linked->RemoteImportToElement(UIDRef(db, spreads->GetNthSpreadUID(0)), design, placed,
                                  keepPosition, keepPosition, 1);
    releaseGroup(placed);
    std::string texts;
    for (int32 i = 0; i < placed.Length(); ++i)
        texts += kxmain::MergeFieldTexts(placed.GetRef(i));
    CmdUtils::AbortCommandSequence(sequence);
    return texts;
}

} // namespace

std::vector<std::string> CatalogueProblems(IDocument* document, const CatalogueData& base,
                                           const PMString& design)
{
    kxmain::DataProblems problems;
    problems.NoteScriptsOfSettings(base.settings);
    problems.NoteData(base.header, base.data, base.settings);
    if (!base.leftUnread.empty())
        problems.NoteLeftUnread(base.leftUnread.GetUTF8String());
    problems.NoteDesignTexts(DesignTexts(document, design));
    CheckBuiltItems(document, base, problems);
    return problems.Lines();
}
