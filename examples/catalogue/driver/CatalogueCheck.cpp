#include "CatalogueCheck.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFieldNames.h"
#include "DorvelFolderNames.h"
#include "DorvelRecordKeys.h"
#include "DorvelTableText.h"
#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "DorvelUniCode.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IKxBarsRemote.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KXSQLBaseSettingCheck.h"
#include "KXSQLID.h"
#include "KXSQLSharedUtils.h"
#include "KxBarsCheckSumCore.h"
#include "UIDRef.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace
{

// A summary line names at most this many cases of one kind.
constexpr std::size_t kNamedCases = 10;

std::string Text(const WideString& text)
{
    return PMString(text).GetUTF8String();
}

// "1 picture missing: a, b" / "3 pictures missing: a, b, c, and 1 more".
std::string Line(const std::string& one, const std::string& many,
                 const std::vector<std::string>& cases)
{
    std::string line = std::to_string(cases.size()) + " " + (cases.size() == 1 ? one : many) + ": ";
    for (std::size_t i = 0; i < cases.size() && i < kNamedCases; ++i)
        line += (i == 0 ? "" : ", ") + cases[i];
    if (cases.size() > kNamedCases)
        line += ", and " + std::to_string(cases.size() - kNamedCases) + " more";
    return line;
}

std::string Joined(const std::vector<std::size_t>& numbers)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0                    ? ""
                 : i + 1 == numbers.size() ? " and "
                                           : ", ") +
                std::to_string(numbers[i]);
    return text;
}

// The records of the data as views of its text (a line per record, values split when asked), so
// that the check costs no more than the data, whatever the lines hold.
struct Records
{
    const CatalogueData* base = nullptr;
    std::vector<std::u16string_view> rows;
    std::map<std::string, std::size_t> firstRowOfKey;
};

Records ReadRecords(const CatalogueData& base)
{
    Records records;
    records.base = &base;
    const std::u16string_view data = base.data.GetUTF16String();
    for (std::size_t start = 0; start < data.size();)
    {
        const std::size_t end = std::min(data.find(u'\r', start), data.size());
        records.rows.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return records;
}

std::size_t FieldIndex(const Records& records, const std::string& name)
{
    const int32 position = GetIndexOfHeaderField(records.base->header, WideString(PMString(name)));
    return position < 1 ? std::string::npos : std::size_t(position - 1);
}

std::string Value(std::u16string_view row, std::size_t index)
{
    if (index == std::string::npos)
        return std::string();
    const std::u16string_view value = DorvelTable::TableField(row, int(index + 1));
    return WideString(std::u16string(value)).GetUTF8String();
}

// Nothing but spaces and TABs: the rule of a line without a key where no key field is known.
bool IsBlank(std::u16string_view row)
{
    return DorvelTable::HasNoKey(row, 0);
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

void CheckRecords(Records& records, const std::string& idField, std::vector<std::string>& out)
{
    const std::size_t keyIndex = FieldIndex(records, idField);
    std::vector<std::string> blank;
    for (std::size_t r = 0; r < records.rows.size(); ++r)
    {
        if (IsBlank(records.rows[r]))
            blank.push_back("record " + std::to_string(r + 1));
        else
            records.firstRowOfKey.try_emplace(Value(records.rows[r], keyIndex), r);
    }
    if (!blank.empty())
        out.push_back(Line("blank record in the data", "blank records in the data", blank));
    // The build placed a card for the first record of a key only (DorvelRecordKeys.h).
    const int keyColumn = keyIndex == std::string::npos ? 0 : int(keyIndex + 1);
    std::map<std::string, std::vector<std::size_t>> laterRows;
    std::vector<std::string> keyOrder;
    for (const std::size_t r : DorvelTable::RepeatedKeyLines(records.base->data.GetUTF16String(),
                                                             keyColumn))
    {
        const std::string key = Value(records.rows[r], keyIndex);
        auto& rows = laterRows[key];
        if (rows.empty())
            keyOrder.push_back(key);
        rows.push_back(r + 1);
    }
    std::vector<std::string> duplicates;
    for (const std::string& key : keyOrder)
    {
        std::vector<std::size_t> rows{records.firstRowOfKey[key] + 1};
        rows.insert(rows.end(), laterRows[key].begin(), laterRows[key].end());
        duplicates.push_back(key + " (records " + Joined(rows) + ")");
    }
    if (!duplicates.empty())
        out.push_back(Line("duplicate key, a card for its first record only",
                           "duplicate keys, a card for the first record of each only",
                           duplicates));
}

// Values too long to merge, which the build left empty: "Description of KX005".
void CheckValueLengths(const Records& records, const std::string& idField,
                       std::vector<std::string>& out)
{
    const std::size_t keyIndex = FieldIndex(records, idField);
    std::vector<std::string> overlong;
    for (std::u16string_view row : records.rows)
    {
        if (row.size() <= std::size_t(kMaxMergedValueLength))
            continue;
        std::size_t start = 0;
        for (int32 position = 1; start <= row.size(); ++position)
        {
            const std::size_t end = std::min(row.find(u'\t', start), row.size());
            if (IsOverlongValue(row.substr(start, end - start)))
            {
                WideString field;
                GetUnicodeItem(field, records.base->header, u'\r', position);
                overlong.push_back(Text(field) + " of " + Value(row, keyIndex));
            }
            start = end + 1;
        }
    }
    if (!overlong.empty())
        out.push_back(Line("value longer than 1,048,576 characters, left empty",
                           "values longer than 1,048,576 characters, left empty", overlong));
}

// The symbology and the digits of a barcode: the first and the last value of the first field
// of its data string.
std::pair<std::string, std::string> BarcodeOf(IKxBarsRemote* bars, UIDRef item)
{
    PMString data;
    bars->GetPersistBarVarData(item, data);
    const std::string text = data.GetUTF8String();
    const std::string settings = text.substr(0, text.find("***DelPart***"));
    return {settings.substr(0, settings.find(';')), settings.substr(settings.rfind(';') + 1)};
}

// The text with each NUL character written "\0".
std::string WithNulShown(const std::string& text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

// An image folder that does not exist (made absolute from the current folder), or empty when
// the folder setting exists or is a file-name prefix in an existing folder. A setting without
// its final "/" that starts the name of nothing in its folder names a folder too.
std::string MissingImageFolder(const PMString& setting)
{
    namespace fs = std::filesystem;
    const std::string text = setting.GetUTF8String();
    std::error_code failed;
    if (text.empty() || fs::is_directory(text, failed))
        return std::string();
    const fs::path folder = fs::absolute(text, failed);
    const std::string full = failed ? text : folder.string();
    if (text.back() == '/')
        return full;
    const fs::path parent = folder.parent_path();
    const std::string prefix = folder.filename().string();
    if (!fs::is_directory(parent, failed))
        return full;
    for (fs::directory_iterator entry(parent, failed), end; !failed && entry != end;
         entry.increment(failed))
        if (entry->path().filename().string().starts_with(prefix))
            return std::string();
    return full;
}

// " (K005)", or with the files of the folder named almost so: " (K005; near match: p5.png)".
std::string WithNearMatches(const PMString& file, const std::string& key)
{
    constexpr std::size_t kNamedMatches = 3;
    const std::vector<std::string> near = NearFileNames(file, kNamedMatches);
    std::string text = " (" + key;
    for (std::size_t i = 0; i < near.size(); ++i)
        text +=
            (i == 0 ? (near.size() == 1 ? "; near match: " : "; near matches: ") : ", ") + near[i];
    return text + ")";
}

void CheckPages(IDocument* document, const Records& records, std::vector<std::string>& out)
{
    IDataBase* db = document->GetDocumentDataBase();
    UIDList items(db);
    GetPageItemList(db, items);
    releaseGroup(items);
    InterfacePtr<IKxBarsRemote> bars(CreateObject2<IKxBarsRemote>(kKxBarsRemoteBoss));
    const WideString& header = records.base->header;
    std::vector<std::string> pictures, outside, withNul, refused, corrected;
    std::map<std::string, std::size_t> missingInFolder; // by image folder that does not exist
    std::map<std::string, std::string> missingFolders;  // folder setting -> what is missing
    std::set<std::string> named;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        const auto found = records.firstRowOfKey.find(key.GetUTF8String());
        if (settings.empty() || found == records.firstRowOfKey.end() ||
            carried.GetUTF8String().find('[') == std::string::npos)
            continue;
        const WideString record = RecordText(records.rows[found->second]);
        WideString merged(carried);
        MergeContentToString(merged, header, record);
        const std::string value = Text(merged);
        const std::string withKey = value + " (" + found->first + ")";
        if (value.empty() || !named.insert(withKey).second)
            continue;
        if (bars != nullptr && IsBarCode(item))
        {
            const auto [symbology, digits] = BarcodeOf(bars, item);
            const std::string reason = KxBars::CheckBarCodeInput(symbology, value, false, false);
            if (!reason.empty())
                refused.push_back(withKey + ": " + reason);
            else if (digits != value)
                refused.push_back(withKey);
            // The engine draws an EAN-13 with the check digit it computes.
            else if (const std::string drawn = KxBars::AppendCheckSumEAN13(value.substr(0, 12));
                     symbology == "EAN-13" && value.size() == 13 && drawn != value)
                corrected.push_back(value + " (" + found->first + ") drawn as " + drawn);
        }
        else if (IsEmptyGraphicFrame(item))
        {
            // Named by the file looked at, as the image updater joins it.
            PMString refusal;
            const PMString folder = myGetLine(settings, ';', 9);
            const PMString file =
                PictureFileOfName(folder, PMString(value), myGetLine(settings, ';', 8), &refusal);
            const std::string setting = folder.GetUTF8String();
            if (!missingFolders.contains(setting))
                missingFolders[setting] = MissingImageFolder(folder);
            if (value.find('\0') != std::string::npos)
                withNul.push_back(WithNulShown(withKey));
            else if (!refusal.empty())
                outside.push_back(withKey);
            else if (!missingFolders[setting].empty())
                ++missingInFolder[missingFolders[setting]];
            else
                pictures.push_back(file.GetUTF8String() + WithNearMatches(file, found->first));
        }
    }
    for (const auto& [folder, count] : missingInFolder)
        out.push_back("the image folder " + folder + " does not exist: " + std::to_string(count) +
                      (count == 1 ? " picture missing" : " pictures missing"));
    if (!pictures.empty())
        out.push_back(Line("picture missing", "pictures missing", pictures));
    if (!withNul.empty())
        out.push_back(Line("picture name refused for its NUL character",
                           "picture names refused for their NUL character", withNul));
    if (!outside.empty())
        out.push_back(Line("picture refused for leaving the image folder",
                           "pictures refused for leaving the image folder", outside));
    if (!refused.empty())
        out.push_back(Line("barcode refused by the barcode engine, left empty",
                           "barcodes refused by the barcode engine, left empty", refused));
    if (!corrected.empty())
        out.push_back(Line("barcode with a wrong check digit", "barcodes with a wrong check digit",
                           corrected));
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
    {
        const UIDRef item = placed.GetRef(i);
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
        texts += carried.GetUTF8String() + "\n";
        for (ITextModel* story : {GetTextModelFromFrame(item), GetTextModelFromTOP(item)})
        {
            if (story == nullptr)
                continue;
            WideString text;
            story->CopyRange(0, story->TotalLength(), text);
            texts += Text(text) + "\n";
        }
    }
    CmdUtils::AbortCommandSequence(sequence);
    return texts;
}

// The names of the merge fields "[Name]" in a text, in order of first appearance.
std::vector<std::string> MergeFieldsOf(const std::string& text)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t open = 0; (open = text.find('[', open)) != std::string::npos; ++open)
    {
        const std::size_t close = text.find_first_of("[]\r\n", open + 1);
        if (close == std::string::npos || text[close] != ']' || close == open + 1)
            continue;
        const std::string name = text.substr(open + 1, close - open - 1);
        if (seen.insert(name).second)
            names.push_back(name);
    }
    return names;
}

// 1024 as "1,024".
std::string GroupedNumber(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// "lines 10, 26, 44" / "line 7", and how many more there are.
std::string LineNumbersText(const DorvelTable::LineNumbers& lines)
{
    std::string text = lines.count == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.first.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(lines.first[i]);
    if (lines.count > lines.first.size())
        text += ", and " + std::to_string(lines.count - lines.first.size()) + " more";
    return text;
}

// The lines of a file base that the build skipped: no key, so no record (DorvelTable's rule,
// which the connector reads by), told apart by why.
void CheckKeylessLines(const CatalogueData& base, std::vector<std::string>& out)
{
    if (base.fileBase.empty())
        return;
    DorvelTable::TableText table;
    if (table.Read(base.fileBase) != DorvelTable::ReadStatus::Read)
        return;
    const DorvelTable::KeylessLines keyless =
        DorvelTable::FindKeylessLines(table, base.idField.GetUTF16String(), kNamedCases);
    if (keyless.noKey.count > 0)
        out.push_back(std::to_string(keyless.noKey.count) +
                      (keyless.noKey.count == 1 ? " line without a key skipped (no card): "
                                                : " lines without a key skipped (no card): ") +
                      LineNumbersText(keyless.noKey));
    if (keyless.longKey.count > 0)
        out.push_back(std::to_string(keyless.longKey.count) +
                      (keyless.longKey.count == 1 ? " line with a key" : " lines with a key") +
                      " longer than " + GroupedNumber(DorvelTable::kMaxKeyUnits) +
                      " characters skipped (no card): " + LineNumbersText(keyless.longKey));
}

// The merge fields of the design that the data lacks, each with the data's field nearest to
// it, and the first fields the data has.
void CheckMergeFields(const Records& records, const std::string& designTexts,
                      std::vector<std::string>& out)
{
    const std::vector<std::u16string_view> fields =
        DorvelFieldNames::HeaderNames(records.base->header.GetUTF16String());
    std::vector<std::string> unknown;
    bool quoted = false;
    for (const std::string& field : MergeFieldsOf(designTexts))
    {
        if (FieldIndex(records, field) != std::string::npos)
            continue;
        const WideString wanted{PMString(field)};
        const std::u16string_view nearest =
            DorvelFieldNames::NearestName(fields, wanted.GetUTF16String());
        std::string named = "[" + field + "]";
        if (!nearest.empty())
        {
            named += " (did you mean [" + Text(WideString(std::u16string(nearest))) + "]?)";
            quoted = quoted || (DorvelFieldNames::StandsInQuotes(nearest) &&
                                !DorvelFieldNames::StandsInQuotes(wanted.GetUTF16String()));
        }
        unknown.push_back(named);
    }
    if (unknown.empty())
        return;
    out.push_back(Line("merge field not in the data", "merge fields not in the data", unknown) +
                  (quoted ? "; the data's field names stand in quotes, which are part of each "
                            "name"
                          : "") +
                  "; the data's fields: " + FieldsOfHeader(records.base->header, "[", "]"));
}

// The build's pre- and post-script that the build engine did not run, each with its reason
// (the engine's own test, ScriptNotRunReason); a "Custom" base runs no pre-script.
void CheckScripts(const PMString& settings, std::vector<std::string>& out)
{
    const PMString scriptFolder = myGetLine(settings, ';', 18);
    const bool custom = myGetLine(settings, ';', 10) == PMString("Custom");
    for (const auto& [value, role] : {std::pair{19, "pre-script"}, std::pair{20, "post-script"}})
    {
        const PMString setting = myGetLine(settings, ';', value);
        if (setting.empty() || (custom && value == 19))
            continue;
        PMString path, arguments;
        HandleScriptName(setting, path, arguments);
        if (const std::string why = ScriptNotRunReason(role, scriptFolder, path); !why.empty())
            out.push_back(why);
    }
}

} // namespace

std::vector<std::string> CatalogueProblems(IDocument* document, const CatalogueData& base,
                                           const PMString& design)
{
    std::vector<std::string> problems;
    CheckScripts(base.settings, problems);
    CheckKeylessLines(base, problems);
    Records records = ReadRecords(base);
    CheckMergeFields(records, DesignTexts(document, design), problems);
    CheckRecords(records, base.idField.GetUTF8String(), problems);
    CheckValueLengths(records, base.idField.GetUTF8String(), problems);
    CheckPages(document, records, problems);
    return problems;
}
