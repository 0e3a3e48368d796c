#include "FileBase.h"

#include "DorvelAlert.h"
#include "DorvelFileHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "FindIndexInLineHeader.h"
#include "KXCOText.h"
#include "StringUtils.h"

#include <algorithm>

#include <fstream>
#include <iterator>

namespace
{
using namespace KXCOText;

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';
// Stands for "no group yet" before the first record of a grouped loop.
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";

std::u16string_view FirstLine(const std::u16string& table)
{
    return std::u16string_view(table).substr(0, table.find(kCR));
}

// Position (from 1) of the first header item equal to name, the last item included; -1 when
// the header lacks the name (a missing name never stands for another column).
int RealFieldIndex(std::u16string_view headerLine, char16_t separator, std::u16string_view name)
{
    int position = 1;
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = headerLine.find(separator, start);
        std::u16string_view item = headerLine.substr(
            start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (item == name)
            return position;
        if (end == std::u16string_view::npos)
            return -1;
        start = end + 1;
        ++position;
    }
}

WideString HeaderText(std::u16string_view headerLine)
{
    return WideString(ReplaceChar(headerLine, kTab, kCR));
}

// The line end that the file uses now: CR LF, LF or CR (also for UTF-16 files).
std::u16string FileLineEnd(const PMString& path)
{
    std::ifstream in(path.GetUTF8String(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::size_t at = bytes.find_first_of("\r\n");
    if (at == std::string::npos || bytes[at] == '\r')
    {
        if (at != std::string::npos)
            for (std::size_t next = at + 1; next < bytes.size() && next <= at + 2; ++next)
                if (bytes[next] != '\0')
                    return bytes[next] == '\n' ? u"\r\n" : u"\r";
        return u"\r";
    }
    return u"\n";
}

bool ValueMatches(std::u16string_view cell, std::u16string_view value)
{
    const bool starts = !value.empty() && value.front() == u'%';
    const bool ends = !value.empty() && value.back() == u'%';
    if (value.starts_with(u"%%"))
        return true;
    if (starts && ends)
        return cell.find(value.substr(1, value.size() - 2)) != std::u16string_view::npos;
    if (ends)
        return cell.starts_with(value.substr(0, value.size() - 1));
    if (starts)
        return cell.ends_with(value.substr(1));
    return cell == value;
}

WideString ReadTable(const PMString& path)
{
    WideString table;
    GetFileData(path, table);
    return table;
}

void SwitchLineStyle(std::u16string& style)
{
    style = style == u"<pstyle:LineLight>" ? u"<pstyle:LineDark>" : u"<pstyle:LineLight>";
}

// The row reader gives the last record one empty value per field too many: a record never
// holds more values than the header has names.
void TrimXMLRows(WideString& table)
{
    const std::u16string& text = table.GetUTF16String();
    const std::vector<std::u16string_view> lines = SplitLines(text);
    if (lines.empty())
        return;
    const auto tabs = std::count(lines[0].begin(), lines[0].end(), kTab);
    std::u16string trimmed;
    trimmed.reserve(text.size());
    for (std::u16string_view line : lines)
    {
        std::size_t end = 0;
        for (auto seen = 0; end < line.size() && seen < tabs; ++end)
            seen += line[end] == kTab;
        if (line.substr(end).find_first_not_of(kTab) == std::u16string_view::npos)
            line = line.substr(0, end);
        trimmed += line;
        trimmed += kCR;
    }
    if (!text.empty() && text.back() != kCR)
        trimmed.pop_back();
    table = WideString(std::move(trimmed));
}

// The encoding to write back: the file's own, unless 8-bit text cannot hold the table.
PMString WritableEncoding(const PMString& encoding, const WideString& table)
{
    if (encoding != PMString("ANSI"))
        return encoding;
    for (UTF32TextChar c : table)
        if (StringUtils::UnicodeToWindows1252(uint32(c.GetValue())) < 0)
            return "UTF-8";
    return encoding;
}

} // namespace

void GetMergeDelimiter(const WideString& line, PMString& delimiter)
{
    int tabs = 0, commas = 0, semicolons = 0;
    for (char16_t c : line.GetUTF16String())
    {
        tabs += c == kTab;
        commas += c == u',';
        semicolons += c == u';';
    }
    if (tabs > commas && tabs > semicolons)
        delimiter = "\t";
    else if (commas > tabs && commas > semicolons)
        delimiter = ",";
    else if (semicolons > tabs && semicolons > commas)
        delimiter = ";";
}

void GetFileData(const PMString& path, WideString& table)
{
    table.clear();
    ReadMixedFile(path, table);
    const WideString line(std::u16string(FirstLine(table.GetUTF16String())));
    if (isXMLFile(line))
    {
        ParseXML(table);
        CorrectMarkersInXML(table);
        SearchReplaceUnicode(table, "&lt;", "<");
        SearchReplaceUnicode(table, "&gt;", ">");
        SearchReplaceUnicode(table, "&quot;", "\"");
        SearchReplaceUnicode(table, "&apos;", "'");
        SearchReplaceUnicode(table, "&amp;", "&");
        TrimXMLRows(table);
        return;
    }
    PMString delimiter("\t");
    GetMergeDelimiter(line, delimiter);
    if (delimiter != PMString("\t"))
        UnicodeImportHandling(table, delimiter);
}

bool16 SaveFileData(const PMString& path, WideString table)
{
    PMString encoding("UTF-8");
    GetFileEncoding(path, encoding);
    const std::u16string lineEnd = FileLineEnd(path);

    WideString current;
    ReadMixedFile(path, current);
    const WideString line(std::u16string(FirstLine(current.GetUTF16String())));
    PMString delimiter("\t");
    GetMergeDelimiter(line, delimiter);
    if (isXMLFile(line))
        ExportXML(table);
    else if (delimiter != PMString("\t"))
        UnicodeExportHandling(table, delimiter, "\"");

    if (lineEnd != u"\r")
    {
        std::u16string text;
        for (char16_t c : table.GetUTF16String())
            if (c == kCR)
                text += lineEnd;
            else
                text += c;
        table = WideString(std::move(text));
    }
    return DorvelSaveUnicodeFile(path, table, WritableEncoding(encoding, table));
}

int32 FindIndexInHeader(const WideString& headerLine, const PMString& name)
{
    return FindIndexInSeparatedList(headerLine, kTab, name);
}

int32 fetchColumnListFile(const PMString& path, WideString& out)
{
    const WideString table = ReadTable(path);
    out = HeaderText(FirstLine(table.GetUTF16String()));
    return 0;
}

int32 fetchSpecificRecordFile(const PMString& path, const PMString& keyField,
                              const PMString& keyValue, const WideString& wordStyling,
                              WideString& out)
{
    const WideString table = ReadTable(path);
    const std::u16string& text = table.GetUTF16String();
    const std::vector<std::u16string_view> lines = SplitLines(text);
    const std::u16string_view headerLine = lines.empty() ? std::u16string_view() : lines[0];
    const int k = RealFieldIndex(headerLine, kTab, keyField.GetUTF16String());

    out.clear();
    for (std::size_t i = 1; k > 0 && i < lines.size(); ++i)
        if (Field(lines[i], k) == keyValue.GetUTF16String())
        {
            std::u16string record = ReplaceChar(lines[i], kTab, kCR);
            // A delimited line has no separator after its last value; a record text ends
            // every value with CR.
            if (record.empty() || record.back() != kCR)
                record += kCR;
            out = WideString(std::move(record));
            break;
        }
    HandleWordStyling(wordStyling, HeaderText(headerLine), out);
    return 0;
}

int32 fetchRecordLoopFile(const PMString& path, const PMString& condition, WideString& out)
{
    const WideString table = ReadTable(path);
    const std::vector<std::u16string_view> lines = SplitLines(table.GetUTF16String());
    if (lines.empty())
        return 0;
    const WideString headerText = HeaderText(lines[0]);
    const WideString where(condition);
    std::u16string answer = out.GetUTF16String();
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (SearchIncludedInLine(Wide(lines[i]), where, headerText))
        {
            answer += lines[i];
            answer += kCR;
        }
    out = WideString(std::move(answer));
    return 0;
}

int32 fetchRecordGroupLoopFile(const PMString& path, const PMString& condition, WideString& out,
                               const PMString& groupField, const PMString& groupContents,
                               const WideString& wordStyling)
{
    const WideString table = ReadTable(path);
    const std::vector<std::u16string_view> lines = SplitLines(table.GetUTF16String());
    const std::u16string_view headerLine = lines.empty() ? std::u16string_view() : lines[0];
    const bool grouping = !groupField.empty() && groupField != PMString("None");
    // A grouping field that the header lacks groups nothing (no column stands in for it).
    const int g = grouping ? RealFieldIndex(headerLine, kTab, groupField.GetUTF16String()) : -1;
    const WideString headerText = HeaderText(headerLine);
    const WideString where(condition);
    const bool everyLine = condition.empty();

    std::u16string answer = out.GetUTF16String();
    std::u16string previous = kNoGroupYet;
    std::u16string style = u"<pstyle:LineLight>";
    int32 count = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        std::u16string line(lines[i]);
        line += kTab; // in place of the CR that ended it (also for a last line without CR)
        WideString record(line);
        if (!wordStyling.empty())
        {
            HandleWordStyling(wordStyling, headerText, record);
            record = WideString(ReplaceChar(record.GetUTF16String(), kCR, kTab));
        }
        if (!everyLine && !SearchIncludedInLine(record, where, headerText))
            continue;
        const std::u16string& row = record.GetUTF16String();
        if (!grouping || g < 0)
        {
            answer += row;
            answer += kCR;
            continue;
        }
        const std::u16string value(Field(row, g));
        WideString filled(groupContents);
        MergeContentToString(filled, headerText, WideString(ReplaceChar(row, kTab, kCR)));
        SwitchLineStyle(style);
        if (value == previous)
        {
            answer += u"<br>";
            answer += style;
            answer += filled.GetUTF16String();
            ++count;
            continue;
        }
        if (!answer.empty())
        {
            answer += kTab;
            answer += GetNumberAsWideString(count + 1).GetUTF16String();
            answer += kCR;
        }
        answer += row;
        answer += style;
        answer += filled.GetUTF16String();
        previous = value;
        count = 0;
    }
    if (grouping && g > 0)
    {
        answer += kTab;
        answer += GetNumberAsWideString(count + 1).GetUTF16String();
    }
    out = WideString(std::move(answer));
    return 0;
}

int32 updateBaseFieldWithInfoFile(const WideString& value, const PMString& field,
                                  const PMString& keyField, const PMString& keyValue,
                                  const PMString& path)
{
    const std::u16string newValue = EscapeValue(value.GetUTF16String(), true, true);
    const WideString table = ReadTable(path);
    const std::vector<std::u16string_view> lines = SplitLines(table.GetUTF16String());
    const std::u16string_view headerLine = lines.empty() ? std::u16string_view() : lines[0];
    const int k = RealFieldIndex(headerLine, kTab, keyField.GetUTF16String());
    const int f = RealFieldIndex(headerLine, kTab, field.GetUTF16String());
    if (k < 0 || f < 0)
    {
        DorvelInformationAlert(PMString("The file base has no field ") +
                               (k < 0 ? keyField : field));
        return 1;
    }

    std::u16string text;
    bool changed = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (i == 0 || Field(lines[i], k) != keyValue.GetUTF16String())
            text += lines[i];
        else
        {
            std::vector<std::u16string_view> items = SplitFields(lines[i]);
            if (items.size() < std::size_t(f))
                items.resize(std::size_t(f));
            items[std::size_t(f) - 1] = newValue;
            for (std::size_t j = 0; j < items.size(); ++j)
            {
                if (j > 0)
                    text += kTab;
                text += items[j];
            }
            changed = true;
        }
        text += kCR;
    }
    if (!changed)
    {
        DorvelInformationAlert(PMString("The file base has no record ") + keyValue);
        return 1;
    }
    if (!SaveFileData(path, WideString(std::move(text))))
    {
        DorvelInformationAlert(PMString("Cant Save") + path);
        return 1;
    }
    return 0;
}

void FindFieldAndValueFromWhere(WideString& op, WideString& field, WideString& value,
                                const WideString& condition)
{
    const std::u16string& text = condition.GetUTF16String();
    auto skipSpaces = [&](std::size_t at)
    {
        while (at < text.size() && text[at] == u' ')
            ++at;
        return at;
    };
    auto word = [&](std::size_t& at)
    {
        std::size_t end = std::min(text.find(u' ', at), text.size());
        std::u16string part = text.substr(at, end - at);
        at = end;
        return part;
    };
    std::size_t at = std::min(text.find(u' ', std::min<std::size_t>(5, text.size())), text.size());
    at = skipSpaces(at);
    field.Append(WideString(word(at)));
    at = skipSpaces(at);
    op.Append(WideString(word(at)));
    if (at < text.size())
        ++at;
    if (at < text.size() && text[at] == u'\'')
        ++at;
    std::size_t end = std::min(text.find(u'\'', at), text.size());
    value.Append(WideString(text.substr(at, end - at)));
}

bool SearchIncludedInLine(const WideString& line, const WideString& condition,
                          const WideString& headerText)
{
    if (condition.empty())
        return true;
    WideString lowLine(line), lowCondition(condition), lowHeader(headerText);
    lowLine.ToLower();
    lowCondition.ToLower();
    lowHeader.ToLower();
    if (!lowCondition.Contains(WideString("where")))
        return lowLine.Contains(lowCondition);
    WideString op, field, value;
    FindFieldAndValueFromWhere(op, field, value, lowCondition);
    const int k = RealFieldIndex(lowHeader.GetUTF16String(), kCR, field.GetUTF16String());
    const std::u16string_view cell =
        k > 0 ? Field(lowLine.GetUTF16String(), k) : std::u16string_view();
    return ValueMatches(cell, value.GetUTF16String());
}
