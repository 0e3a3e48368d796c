// The data problems of a build: the data, the designs' merge fields, the scripts, the cards and
// the lines that tell them (the items of the cards: KxMainItemProblems.cpp).
#include "KxMainDataProblems.h"

#include "DorvelFieldNames.h"
#include "DorvelPageBounds.h"
#include "DorvelRecordKeys.h"
#include "DorvelTableText.h"
#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "DorvelUniCode.h"
#include "IScriptRunner.h"
#include "KXSQLBaseSettingCheck.h"
#include "KXSQLSharedUtils.h"
#include "KxMainProblemText.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kxmain
{

namespace
{

// visit(r, row) for each CR-ended line of result text (text after the last CR too), r from 0,
// each row a view of it: nothing is kept per line (data of millions of blank lines).
template <typename Visit> void ForEachDataRow(std::u16string_view data, Visit&& visit)
{
    for (std::size_t start = 0, r = 0; start < data.size(); ++r)
    {
        const std::size_t end = std::min(data.find(u'\r', start), data.size());
        visit(r, data.substr(start, end - start));
        start = end + 1;
    }
}

// The position (from 0) of a field in the header; npos when it has none.
std::size_t FieldIndex(const WideString& header, const PMString& name)
{
    const int32 position = GetIndexOfHeaderField(header, WideString(name));
    return position < 1 ? std::string::npos : std::size_t(position - 1);
}

// The name of the header's field at position (from 0).
std::string FieldName(const WideString& header, std::size_t index)
{
    WideString field;
    GetUnicodeItem(field, header, u'\r', int32(index + 1));
    return ProblemText(field);
}

std::string Value(std::u16string_view row, std::size_t index)
{
    if (index == std::string::npos)
        return std::string();
    return ProblemText(DorvelTable::TableField(row, int(index + 1)));
}

// The repeated keys of data (CR-ended lines, rows as ForEachDataRow walks them), each with the
// numbers of the lines that hold it, first the one that placed the card: row r is `what` number
// r + firstNumber. Empty when no key repeats.
std::string RepeatedKeysLine(std::u16string_view data, int keyColumn, std::size_t firstNumber,
                             const char* what)
{
    const std::vector<std::size_t> repeated = DorvelTable::RepeatedKeyLines(data, keyColumn);
    if (repeated.empty())
        return std::string();
    const std::size_t keyIndex = std::size_t(keyColumn - 1);
    std::map<std::string, std::vector<std::size_t>> rowsOfKey; // the repeated keys' lines
    std::vector<std::string> keyOrder;
    auto next = repeated.begin();
    ForEachDataRow(data,
                   [&](std::size_t r, std::u16string_view row)
                   {
                       if (next == repeated.end() || *next != r)
                           return;
                       ++next;
                       const std::string key = Value(row, keyIndex);
                       auto& numbers = rowsOfKey[key];
                       if (numbers.empty())
                           keyOrder.push_back(key);
                       numbers.push_back(r + firstNumber);
                   });
    // The first line of each repeated key: the first line, not blank, that holds it.
    std::map<std::string, std::size_t> firstRow;
    ForEachDataRow(data,
                   [&](std::size_t r, std::u16string_view row)
                   {
                       if (firstRow.size() < rowsOfKey.size() && !DorvelTable::HasNoKey(row, 0))
                           if (const std::string key = Value(row, keyIndex);
                               rowsOfKey.contains(key))
                               firstRow.try_emplace(key, r + firstNumber);
                   });
    std::vector<std::string> duplicates;
    for (const std::string& key : keyOrder)
    {
        std::vector<std::size_t> numbers{firstRow[key]};
        numbers.insert(numbers.end(), rowsOfKey[key].begin(), rowsOfKey[key].end());
        duplicates.push_back(key + " (" + what + " " + JoinedNumbers(numbers, kNamedCases) + ")");
    }
    return ProblemLine("duplicate key, a card for its first record only",
                       "duplicate keys, a card for the first record of each only", duplicates);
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

// The lines of a file base that the build skipped: no key, so no record (DorvelTable's rule,
// which the connector reads by), told apart by why.
std::string KeylessLines(const DorvelTable::TableText& table, const PMString& idField)
{
    const DorvelTable::KeylessLines keyless =
        DorvelTable::FindKeylessLines(table, idField.GetUTF16String(), kNamedCases);
    std::string lines;
    if (keyless.noKey.count > 0)
        lines += std::to_string(keyless.noKey.count) +
                 (keyless.noKey.count == 1 ? " line without a key skipped (no card): "
                                           : " lines without a key skipped (no card): ") +
                 LineNumbersText(keyless.noKey);
    if (keyless.longKey.count > 0)
        lines += (lines.empty() ? "" : "\n") + std::to_string(keyless.longKey.count) +
                 (keyless.longKey.count == 1 ? " line with a key" : " lines with a key") +
                 " longer than " + GroupedNumber(DorvelTable::kMaxKeyUnits) +
                 " characters skipped (no card): " + LineNumbersText(keyless.longKey);
    return lines;
}

// A file base's repeated keys by their lines in the file, numbered as its lines without a key
// are (the header line 1).
std::string RepeatedKeyFileLines(const DorvelTable::TableText& table, const PMString& idField)
{
    const int keyColumn = DorvelTable::KeyColumn(table.Header(), idField.GetUTF16String());
    const std::u16string_view text = table.Text();
    const std::size_t headerEnd = text.find(u'\r');
    if (keyColumn < 1 || headerEnd == std::u16string_view::npos)
        return std::string();
    std::u16string_view lines = text.substr(headerEnd + 1);
    std::u16string withLastEnd; // a last line without its CR is a record line too
    if (!lines.empty() && lines.back() != u'\r')
        lines = withLastEnd.assign(lines).append(1, u'\r');
    return RepeatedKeysLine(lines, keyColumn, 2, "lines");
}

} // namespace

void DataProblems::NoteData(const WideString& header, const WideString& data,
                            const PMString& settings)
{
    if (m_hasData)
        return;
    m_hasData = true;
    // Names after a CR each, however the caller separates them.
    std::u16string names(header.GetUTF16String());
    std::replace(names.begin(), names.end(), u'\t', u'\r');
    m_header = WideString(std::move(names));
    m_idField = myGetLine(settings, ';', 7);
    const bool fileBase = myGetLine(settings, ';', 10) == PMString("File");
    if (fileBase)
    {
        m_fileBase = myGetLine(settings, ';', 12);
        m_fileState = IdentityOfFile(m_fileBase.GetUTF8String());
    }
    const std::size_t keyIndex = FieldIndex(m_header, m_idField);
    CheckRecords(data.GetUTF16String(), keyIndex);
    CheckValues(data.GetUTF16String(), keyIndex, fileBase);
}

void DataProblems::NoteLeftUnread(const std::string& sentence)
{
    // Told before what the records read hold.
    m_recordLines.insert(m_recordLines.begin(), sentence);
}

// Blank records, and the keys an earlier record holds: the build placed a card for the first
// record of a key only (DorvelRecordKeys.h).
void DataProblems::CheckRecords(std::u16string_view data, std::size_t keyIndex)
{
    const int keyColumn = keyIndex == std::string::npos ? 0 : int(keyIndex + 1);
    // A file base's blank lines and lines without a key are told by their line in the file
    // (KeylessLines).
    std::vector<std::string> blank, keyless;
    if (m_fileBase.empty())
        ForEachDataRow(data,
                       [&](std::size_t r, std::u16string_view row)
                       {
                           if (DorvelTable::HasNoKey(row, 0))
                               blank.push_back("record " + std::to_string(r + 1));
                           else if (keyColumn >= 1 && DorvelTable::HasNoKey(row, keyColumn))
                               keyless.push_back("record " + std::to_string(r + 1));
                       });
    if (!blank.empty())
        m_recordLines.push_back(
            ProblemLine("blank record in the data", "blank records in the data", blank));
    if (!keyless.empty())
        m_recordLines.push_back(ProblemLine("record without a key skipped (no card)",
                                            "records without a key skipped (no card)", keyless));
    // A file base's repeated keys are told by their line in the file too (FileLines).
    if (m_fileBase.empty())
        if (std::string line = RepeatedKeysLine(data, keyColumn, 1, "records"); !line.empty())
            m_recordLines.push_back(std::move(line));
}

// Values too long to merge, which the build left empty ("Description of KX005"), and for a file
// base the fields whose every value stands in quotes: a TAB-separated file base has no text
// qualifiers, so the quotes are part of each value (cards show them, pictures and barcodes of
// such values are not found or refused).
void DataProblems::CheckValues(std::u16string_view data, std::size_t keyIndex, bool fileBase)
{
    std::vector<std::string> overlong;
    std::vector<std::size_t> valued, quoted; // per field: values not empty, of them in quotes
    const auto checkRow = [&](std::size_t, std::u16string_view row)
    {
        std::size_t index = 0;
        for (std::size_t start = 0; start <= row.size(); ++index)
        {
            const std::size_t end = std::min(row.find(u'\t', start), row.size());
            const std::u16string_view value = row.substr(start, end - start);
            if (IsOverlongValue(value))
                overlong.push_back(FieldName(m_header, index) + " of " + Value(row, keyIndex));
            if (fileBase && !value.empty())
            {
                if (valued.size() <= index)
                {
                    valued.resize(index + 1);
                    quoted.resize(index + 1);
                }
                ++valued[index];
                quoted[index] += DorvelFieldNames::StandsInQuotes(value) ? 1 : 0;
            }
            start = end + 1;
        }
    };
    ForEachDataRow(data, checkRow);
    if (!overlong.empty())
        m_valueLines.push_back(ProblemLine("value longer than 1,048,576 characters, left empty",
                                           "values longer than 1,048,576 characters, left empty",
                                           overlong));
    std::vector<std::string> inQuotes;
    for (std::size_t index = 0; index < valued.size(); ++index)
        if (valued[index] > 0 && quoted[index] == valued[index])
            inQuotes.push_back("[" + FieldName(m_header, index) + "]");
    if (!inQuotes.empty())
        m_valueLines.push_back(
            ProblemLine("field whose values stand in quotes, which are part of each value (a "
                        "TAB-separated file base has no text qualifiers)",
                        "fields whose values stand in quotes, which are part of each value (a "
                        "TAB-separated file base has no text qualifiers)",
                        inQuotes));
}

void DataProblems::NoteDesignTexts(const std::string& texts)
{
    const std::vector<std::u16string_view> fields =
        DorvelFieldNames::HeaderNames(m_header.GetUTF16String());
    // Data without field names cannot be read, which its own sentence tells.
    if (fields.empty())
        return;
    for (const std::string& field : MergeFieldsOf(texts))
    {
        if (FieldIndex(m_header, PMString(field)) != std::string::npos ||
            !m_fieldsSeen.insert(field).second)
            continue;
        const WideString wanted{PMString(field)};
        const std::u16string_view nearest =
            DorvelFieldNames::NearestName(fields, wanted.GetUTF16String());
        std::string named = "[" + field + "]";
        if (!nearest.empty())
        {
            named += " (did you mean [" + ProblemText(nearest) + "]?)";
            m_quotedNames =
                m_quotedNames || (DorvelFieldNames::StandsInQuotes(nearest) &&
                                  !DorvelFieldNames::StandsInQuotes(wanted.GetUTF16String()));
        }
        m_unknownFields.push_back(named);
    }
}

void DataProblems::NoteScriptNotRun(const std::string& reason)
{
    m_scriptLines.push_back(reason);
}

void DataProblems::NoteScriptsOfSettings(const PMString& settings)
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
            NoteScriptNotRun(why);
    }
}

void DataProblems::NoteScriptRun(const char* role, const PMString& path, ErrorCode result,
                                 const PMString& failure)
{
    const std::string script = std::string("the ") + role + " \"" + path.GetUTF8String() + "\"";
    if (result == kScriptTimedOutError)
        m_scriptLines.push_back(script + " was stopped when its time limit was up");
    else if (result == kScriptOutOfMemoryError)
        m_scriptLines.push_back(script + " was stopped when it needed more memory than its limit");
    else if (result == kScriptRuntimeError || result == kScriptSyntaxError)
        // The build went on without what the script would have done.
        m_scriptLines.push_back(script + " failed: " + kx::Excerpt(failure.GetUTF8String()));
}

void DataProblems::NoteDesignNotFound(const std::string& design, const std::string& record)
{
    auto found = std::find_if(m_designsNotFound.begin(), m_designsNotFound.end(),
                              [&design](const auto& entry) { return entry.first == design; });
    if (found == m_designsNotFound.end())
        found = m_designsNotFound.insert(m_designsNotFound.end(), {design, {}});
    found->second.push_back(record);
}

void DataProblems::NoteCardOutsideCell(const PMString& design, const PMRect& card,
                                       const PMRect& cell)
{
    if (!m_cardLine.empty())
        return;
    // A card no larger than its cell leaves it where the design stands away from its page's
    // margin corner.
    const bool larger = card.Width() > cell.Width() || card.Height() > cell.Height();
    m_cardLine = "the cards of the item design \"" + design.GetUTF8String() + "\" (" +
                 PointsText(card.Width()) + " x " + PointsText(card.Height()) + " pt) " +
                 (larger ? "are larger than their cell (" : "stand outside their cell (") +
                 PointsText(cell.Width()) + " x " + PointsText(cell.Height()) + " pt" +
                 (larger ? "" : ", where the design stands away from its page's margin corner") +
                 "): they overlap or fall outside the page";
}

void DataProblems::NotePageWithEarlierCards(int32 page)
{
    if (std::find(m_earlierPages.begin(), m_earlierPages.end(), page) == m_earlierPages.end())
        m_earlierPages.push_back(page);
}

void DataProblems::NoteCancelled(int32 recordsDone, int32 records, int32 cards)
{
    m_cancelLine = recordsDone == 0
                       ? "the build was cancelled before the first of its " +
                             std::to_string(records) + " records"
                       : "the build was cancelled after " + std::to_string(recordsDone) +
                             " of its " + std::to_string(records) + " records";
    if (cards == 0)
        m_cancelLine += ", before its first card";
    else if (cards == 1)
        m_cancelLine += ": its 1 card stays on the page, and undo removes it";
    else
        m_cancelLine +=
            ": its " + std::to_string(cards) + " cards stay on the pages, and undo removes them";
}

std::vector<std::string> DataProblems::Lines() const
{
    std::vector<std::string> lines = m_scriptLines;
    for (const auto& [design, records] : m_designsNotFound)
        lines.push_back(design + ": " +
                        ProblemLine("record placed no card", "records placed no card", records));
    std::string fileRepeatedKeys;
    DorvelTable::TableText table;
    // Line numbers of another state of the file (saved since the build read it) would name
    // other lines: read only while it is the state the build read.
    const std::string fileBase = m_fileBase.GetUTF8String();
    if (!m_fileBase.empty() && IdentityOfFile(fileBase) == m_fileState &&
        table.Read(m_fileBase) == DorvelTable::ReadStatus::Read &&
        IdentityOfFile(fileBase) == m_fileState)
    {
        const std::string keyless = KeylessLines(table, m_idField);
        for (std::size_t start = 0, end; !keyless.empty() && start <= keyless.size();
             start = end + 1)
        {
            end = std::min(keyless.find('\n', start), keyless.size());
            lines.push_back(keyless.substr(start, end - start));
        }
        fileRepeatedKeys = RepeatedKeyFileLines(table, m_idField);
        table.Release();
    }
    if (!m_unknownFields.empty())
        lines.push_back(ProblemLine("merge field not in the data", "merge fields not in the data",
                                    m_unknownFields) +
                        (m_quotedNames ? "; the data's field names stand in quotes, which are "
                                         "part of each name"
                                       : "") +
                        "; the data's fields: " + FieldsOfHeader(m_header, "[", "]"));
    lines.insert(lines.end(), m_recordLines.begin(), m_recordLines.end());
    if (!fileRepeatedKeys.empty())
        lines.push_back(fileRepeatedKeys);
    lines.insert(lines.end(), m_valueLines.begin(), m_valueLines.end());
    ItemLines(lines);
    if (!m_cardLine.empty())
        lines.push_back(m_cardLine);
    if (!m_earlierPages.empty())
    {
        std::vector<std::size_t> pages(m_earlierPages.begin(), m_earlierPages.end());
        std::sort(pages.begin(), pages.end());
        std::vector<std::string> named;
        for (const std::size_t page : pages)
            named.push_back(std::to_string(page));
        lines.push_back(ProblemLine(
            "page that already held cards of an earlier build got this build's cards too",
            "pages that already held cards of an earlier build got this build's cards too", named));
    }
    if (!m_cancelLine.empty())
        lines.push_back(m_cancelLine);
    // Keys and values may hold NUL characters, which would end a line where it is written.
    for (std::string& line : lines)
        line = WithNulShown(line);
    return lines;
}

} // namespace kxmain
