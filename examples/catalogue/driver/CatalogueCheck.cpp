#include "CatalogueCheck.h"

#include "CreateObject.h"
#include "DorvelUniCode.h"
#include "IDocument.h"
#include "IKxBarsRemote.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"
#include "UIDList.h"

#include <map>
#include <set>

namespace
{

// A summary line names at most this many cases of one kind.
constexpr std::size_t kNamedCases = 10;

std::string Text(const WideString& text)
{
    return PMString(text).GetUTF8String();
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + 1)
        items.push_back(text.substr(start, end - start));
    if (start < text.size())
        items.push_back(text.substr(start));
    return items;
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
        text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") +
                std::to_string(numbers[i]);
    return text;
}

struct Records
{
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
    std::map<std::string, std::size_t> firstRowOfKey;
};

Records ReadRecords(const CatalogueData& base)
{
    Records records;
    for (std::string name : Split(Text(base.header), '\r'))
        records.fields.push_back(name);
    for (const std::string& line : Split(Text(base.data), '\r'))
    {
        std::vector<std::string> values = Split(line, '\t');
        records.rows.push_back(std::move(values));
    }
    return records;
}

std::size_t FieldIndex(const Records& records, const std::string& name)
{
    for (std::size_t i = 0; i < records.fields.size(); ++i)
        if (records.fields[i] == name)
            return i;
    return std::string::npos;
}

std::string Value(const std::vector<std::string>& row, std::size_t index)
{
    return index < row.size() ? row[index] : std::string();
}

bool IsBlank(const std::vector<std::string>& row)
{
    for (const std::string& value : row)
        if (value.find_first_not_of(" ") != std::string::npos)
            return false;
    return true;
}

void CheckRecords(Records& records, const std::string& idField, std::vector<std::string>& out)
{
    const std::size_t keyIndex = FieldIndex(records, idField);
    std::vector<std::string> blank;
    std::map<std::string, std::vector<std::size_t>> rowsOfKey;
    std::vector<std::string> keyOrder;
    for (std::size_t r = 0; r < records.rows.size(); ++r)
    {
        if (IsBlank(records.rows[r]))
        {
            blank.push_back("record " + std::to_string(r + 1));
            continue;
        }
        const std::string key = Value(records.rows[r], keyIndex);
        auto& rows = rowsOfKey[key];
        if (rows.empty())
        {
            keyOrder.push_back(key);
            records.firstRowOfKey[key] = r;
        }
        rows.push_back(r + 1);
    }
    if (!blank.empty())
        out.push_back(Line("blank record in the data", "blank records in the data", blank));
    std::vector<std::string> duplicates;
    for (const std::string& key : keyOrder)
        if (const auto& rows = rowsOfKey[key]; rows.size() > 1)
            duplicates.push_back(key + " (records " + Joined(rows) + ")");
    if (!duplicates.empty())
        out.push_back(Line("duplicate key", "duplicate keys", duplicates));
}

// The digits the barcode shows: the last value of the first field of its data string.
std::string DrawnDigits(IKxBarsRemote* bars, UIDRef item)
{
    PMString data;
    bars->GetPersistBarVarData(item, data);
    const std::string text = data.GetUTF8String();
    const std::string settings = text.substr(0, text.find("***DelPart***"));
    return settings.substr(settings.rfind(';') + 1);
}

void CheckPages(IDocument* document, const Records& records, std::vector<std::string>& out)
{
    IDataBase* db = document->GetDocumentDataBase();
    UIDList items(db);
    GetPageItemList(db, items);
    releaseGroup(items);
    InterfacePtr<IKxBarsRemote> bars(CreateObject2<IKxBarsRemote>(kKxBarsRemoteBoss));
    WideString header;
    for (const std::string& field : records.fields)
        header.Append(WideString(PMString(field + "\r")));
    std::vector<std::string> pictures, refused, corrected;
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
        WideString record;
        for (const std::string& value : records.rows[found->second])
            record.Append(WideString(PMString(value + "\r")));
        WideString merged(carried);
        MergeContentToString(merged, header, record);
        const std::string value = Text(merged);
        const std::string named_ = value + " (" + found->first + ")";
        if (value.empty() || !named.insert(named_).second)
            continue;
        if (bars != nullptr && IsBarCode(item))
        {
            const std::string drawn = DrawnDigits(bars, item);
            if (drawn == value || (value.size() + 1 == drawn.size() && drawn.starts_with(value)))
                continue;
            if (value.size() == drawn.size() && drawn.compare(0, value.size() - 1, value, 0,
                                                              value.size() - 1) == 0)
                corrected.push_back(value + " (" + found->first + ") drawn as " + drawn);
            else
                refused.push_back(named_);
        }
        else if (IsEmptyGraphicFrame(item))
            pictures.push_back(named_);
    }
    if (!pictures.empty())
        out.push_back(Line("picture missing", "pictures missing", pictures));
    if (!refused.empty())
        out.push_back(Line("barcode refused by the barcode engine, the design's sample left",
                           "barcodes refused by the barcode engine, the design's sample left",
                           refused));
    if (!corrected.empty())
        out.push_back(Line("barcode with a wrong check digit", "barcodes with a wrong check digit",
                           corrected));
}

} // namespace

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

std::vector<std::string> CatalogueProblems(IDocument* document, const CatalogueData& base,
                                           const std::vector<std::string>& designFields)
{
    std::vector<std::string> problems;
    Records records = ReadRecords(base);
    std::vector<std::string> unknown;
    for (const std::string& field : designFields)
        if (FieldIndex(records, field) == std::string::npos)
            unknown.push_back("[" + field + "]");
    if (!unknown.empty())
        problems.push_back(Line("merge field not in the data", "merge fields not in the data",
                                unknown));
    CheckRecords(records, base.idField.GetUTF8String(), problems);
    if (document != nullptr)
        CheckPages(document, records, problems);
    return problems;
}
