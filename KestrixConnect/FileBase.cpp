#include "FileBase.h"

#include "DorvelAlert.h"
#include "DorvelTableScan.h"
#include "DorvelTableText.h"
#include "DorvelUniCode.h"
#include "FindIndexInLineHeader.h"
#include "FileBaseSearch.h"
#include "FileBaseWhole.h"
#include "KXCOStyledRecords.h"
#include "KXCOText.h"

#include <algorithm>

namespace
{
using namespace KXCOText;

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';
// Stands for "no group yet" before the first record of a grouped loop.
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";

// The file base's table, read whole (FileBaseWhole.h), or false (with the reader's alert for a
// short, refused or unreadable file; quietly for a missing one). A base another program is
// writing is told in refusal where the caller takes it, else in an alert.
bool ReadTable(const PMString& path, DorvelTable::TableText& table, PMString* refusal = nullptr)
{
    PMString beingWritten;
    const DorvelTable::ReadStatus status = ReadWholeFileBase(path, table, beingWritten);
    if (!beingWritten.empty())
    {
        if (refusal != nullptr)
            *refusal = beingWritten;
        else
            DorvelInformationAlert(beingWritten);
        return false;
    }
    switch (status)
    {
    case DorvelTable::ReadStatus::Read:
        return true;
    case DorvelTable::ReadStatus::Missing:
        return false;
    case DorvelTable::ReadStatus::TooShort:
        DorvelInformationAlert("Size of file smaller than 3 bytes!");
        return false;
    case DorvelTable::ReadStatus::Refused:
    case DorvelTable::ReadStatus::Unreadable:
        DorvelInformationAlert(table.Reason());
        return false;
    }
    return false;
}

WideString HeaderText(std::u16string_view headerLine)
{
    return WideString(ReplaceChar(headerLine, kTab, kCR));
}

// The grouped loop's contents template, its merge fields ("[Name]") looked up in the header
// once; filled from each record's values as MergeContentToString fills it.
class GroupContents
{
public:
    GroupContents(const PMString& templ, std::u16string_view headerLine)
    {
        const std::u16string& text = templ.GetUTF16String();
        std::vector<std::u16string_view> names;
        DorvelTable::SplitTableFields(headerLine, names);
        std::u16string literal;
        for (std::size_t i = 0; i < text.size();)
        {
            const std::size_t close = text[i] == u'[' ? text.find(u']', i + 1) : std::u16string::npos;
            if (text[i] != u'[')
                literal += text[i++];
            else if (close == std::u16string::npos)
                ++i; // an unclosed "[" is dropped
            else
            {
                const std::u16string_view name = std::u16string_view(text).substr(i + 1, close - i - 1);
                const auto named = std::find(names.begin(), names.end(), name);
                _pieces.push_back({std::move(literal), named == names.end() ? 0 : int(named - names.begin()) + 1});
                literal.clear();
                i = close + 1;
            }
        }
        _pieces.push_back({std::move(literal), 0});
    }

    // Appends the template filled from row (values separated by TAB).
    void AppendFilled(std::u16string_view row, std::u16string& out) const
    {
        for (const Piece& piece : _pieces)
        {
            out += piece.text;
            if (piece.field == 0)
                continue;
            const std::u16string_view value = DorvelTable::TableField(row, piece.field);
            if (value.find_first_of(u"&<") == std::u16string_view::npos)
                out += value;
            else // entities and value markers decoded as a record lookup decodes them
                out += DorvelCore::DecodeRecordValueUnits(value);
        }
    }

private:
    struct Piece
    {
        std::u16string text; // literal text before the field
        int field;           // position (from 1) in the header; 0 for none
    };
    std::vector<Piece> _pieces;
};

// An answer is kept by the caller: room reserved beyond it (for lines that were left out) goes.
void ShrinkKept(std::u16string& answer)
{
    if (answer.capacity() > answer.size() + answer.size() / 4 + 1024)
        answer.shrink_to_fit();
}

// Where the line after the header starts in the table's text (after the header's CR).
std::size_t FirstLineAfterHeader(const DorvelTable::TableText& table)
{
    const std::u16string_view header = table.Header();
    if (header.data() == nullptr)
        return 0;
    return std::size_t(header.data() - table.Text().data()) + header.size() + 1;
}

// The answer of a loop that takes every line after the header as it stands, blank lines too
// (a build that places records by position keeps their places), each ended by TAB and CR, made
// of the table's own text: the lines move down to make room for their TABs. Where its buffer
// lacks the room, the text moves first into one of the answer's size (backed by huge pages,
// DorvelTable::ReserveUnits), its own freed before the rest of the answer is filled in.
std::u16string EveryLine(DorvelTable::TableText& table)
{
    const std::size_t firstLine = FirstLineAfterHeader(table);
    std::u16string units = table.TakeUnits();
    units.erase(0, std::min(firstLine, units.size()));
    const std::size_t lastWithoutCR = !units.empty() && units.back() != kCR ? 1 : 0;
    const std::size_t text = units.size() + lastWithoutCR;
    std::size_t pieces = 0; // the lines ended by CR, and what follows the last CR
    DorvelTable::ForEachUnit(units.data(), units.size(), kCR,
                             [&](std::size_t, std::size_t) { ++pieces; });
    const std::size_t answerSize = text + lastWithoutCR + (pieces - 1);
    if (answerSize > units.capacity())
    {
        std::u16string room;
        DorvelTable::ReserveUnits(room, answerSize);
        room.assign(units);
        units = std::move(room);
    }
    if (lastWithoutCR > 0)
        units += kCR;
    units.resize(answerSize);
    // From the last line to the first, each line moves down by the TABs of the lines before it
    // (one move a line, however many values it holds) and gets its own TAB before its CR.
    char16_t* const at = units.data();
    for (std::size_t end = text, to = answerSize; end > 0;)
    {
        const std::size_t cr = end - 1; // every line ends with CR now
        const std::size_t before = DorvelTable::FindLastUnit(at, cr, kCR);
        const std::size_t start = before == cr ? 0 : before + 1;
        at[--to] = kCR;
        at[--to] = kTab;
        to -= cr - start;
        std::char_traits<char16_t>::move(at + to, at + start, cr - start);
        end = start;
    }
    ShrinkKept(units);
    return units;
}

// The same answer as EveryLine, copied into a buffer of its size: the table's text stays for
// its header.
std::u16string EveryLineCopied(const DorvelTable::TableText& table)
{
    const std::u16string_view text = table.Text();
    const std::u16string_view lines =
        text.substr(std::min(FirstLineAfterHeader(table), text.size()));
    const std::size_t lastWithoutCR = !lines.empty() && lines.back() != kCR ? 1 : 0;
    std::u16string answer;
    DorvelTable::ReserveUnits(answer, lines.size() + 2 * lastWithoutCR +
                                          std::size_t(std::count(lines.begin(), lines.end(), kCR)));
    for (std::size_t start = 0, end; start < lines.size(); start = end + 1)
    {
        end = std::min(lines.find(kCR, start), lines.size());
        answer += lines.substr(start, end - start);
        answer += kTab;
        answer += kCR;
    }
    return answer;
}

// HeaderText of the table's header line, made of the table's own text; the table is released.
WideString HeaderTextInPlace(DorvelTable::TableText& table)
{
    const std::u16string_view headerLine = table.Header();
    const std::size_t start = std::size_t(headerLine.data() - table.Text().data());
    const std::size_t length = headerLine.size();
    std::u16string units = table.TakeUnits();
    units.resize(start + length);
    units.erase(0, start);
    std::replace(units.begin(), units.end(), kTab, kCR);
    ShrinkKept(units);
    return WideString(std::move(units));
}

void SwitchLineStyle(std::u16string& style)
{
    style = style == u"<pstyle:LineLight>" ? u"<pstyle:LineDark>" : u"<pstyle:LineLight>";
}

} // namespace

void GetMergeDelimiter(const WideString& line, PMString& delimiter)
{
    if (const char16_t d = DorvelTable::TableDelimiter(line.GetUTF16String(), 0))
        delimiter = PMString(std::u16string(1, d));
}

void GetFileData(const PMString& path, WideString& table)
{
    table.clear();
    DorvelTable::TableText text;
    if (ReadTable(path, text))
        table = text.TakeText();
}

int32 FindIndexInHeader(const WideString& headerLine, const PMString& name)
{
    return FindIndexInSeparatedList(headerLine, kTab, name);
}

int32 fetchColumnListFile(const PMString& path, WideString& out)
{
    DorvelTable::TableText table;
    ReadTable(path, table);
    out = HeaderText(table.Header());
    return 0;
}

int32 fetchSpecificRecordFile(const PMString& path, const PMString& keyField,
                              const PMString& keyValue, const WideString& wordStyling,
                              WideString& out)
{
    DorvelTable::TableText table;
    out.clear();
    // A base not read (missing, refused, being written) holds no answer: no record is no answer.
    if (!ReadTable(path, table))
        return 1;
    const std::u16string_view headerLine = table.Header();
    const int k = RealFieldIndex(headerLine, kTab, keyField.GetUTF16String());
    const std::u16string_view key = keyValue.GetUTF16String();
    const bool anyRecord = k > 0 && !DorvelTable::IsNoKey(key);

    for (std::size_t i = 1; anyRecord && i < table.LineCount(); ++i)
        if (const std::u16string_view line = table.Line(i); DorvelTable::TableField(line, k) == key)
        {
            std::u16string record = ReplaceChar(line, kTab, kCR);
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

int32 fetchRecordLoopFile(const PMString& path, const PMString& condition, WideString& out,
                          const PMString& keyField)
{
    DorvelTable::TableText table;
    if (!ReadTable(path, table) || table.LineCount() == 0)
        return 0;
    const LineCondition where(WideString(condition), HeaderText(table.Header()));
    const int k = DorvelTable::KeyColumn(table.Header(), keyField.GetUTF16String());
    std::u16string answer = out.GetUTF16String();
    // The answer is at most the table: no room taken beyond it as it grows.
    answer.reserve(answer.size() + table.Text().size() + 1);
    for (std::size_t i = 1; i < table.LineCount(); ++i)
        if (const std::u16string_view line = table.Line(i);
            !DorvelTable::HasNoKey(line, k) && where.Matches(line))
        {
            answer += line;
            answer += kCR;
        }
    table.Release();
    ShrinkKept(answer);
    out = WideString(std::move(answer));
    return 0;
}

namespace
{

// The grouped loop's answer from table; keepText: the table's text is left as it is (for its
// header), else it is taken or released. False, with out empty, when the read was stopped in
// its word styling (KXCOStyledRecords.h).
bool GroupLoopOfTable(DorvelTable::TableText& table, const PMString& condition, WideString& out,
                      const PMString& groupField, const PMString& groupContents,
                      const WideString& wordStyling, const PMString& keyField, bool keepText)
{
    const std::u16string_view headerLine = table.Header();
    const bool grouping = !groupField.empty() && groupField != PMString("None");
    if (!grouping && condition.empty() && wordStyling.empty() && out.empty() &&
        table.LineCount() > 1)
    {
        // Every line as it stands: the answer is made of the table's own text, or copied.
        out = WideString(keepText ? EveryLineCopied(table) : EveryLine(table));
        return true;
    }
    // A grouping field that the header lacks groups nothing (no column stands in for it).
    const int g = grouping ? RealFieldIndex(headerLine, kTab, groupField.GetUTF16String()) : -1;
    // Only a condition and word styling read the header's names.
    const WideString headerText =
        condition.empty() && wordStyling.empty() ? WideString() : HeaderText(headerLine);
    const LineCondition where(WideString(condition), headerText);
    const GroupContents contents(groupContents, headerLine);
    // Read once for every line.
    KXCOStyledRecords styling(wordStyling, headerText);

    std::u16string answer = out.GetUTF16String();
    // Without grouping the answer is the table with a TAB more a line: no room taken beyond it
    // as it grows.
    DorvelTable::ReserveUnits(answer, answer.size() + table.Text().size() + table.LineCount() + 1);
    std::u16string previous = kNoGroupYet;
    std::u16string style = u"<pstyle:LineLight>";
    std::u16string row;
    int32 count = 0;
    // A group is made of records; ungrouped, a line without a key, blank lines too, is left to
    // the build (DorvelRecordKeys.h), which keeps its place where records are placed by position.
    const bool grouped = grouping && g >= 0;
    const int k = grouped ? DorvelTable::KeyColumn(headerLine, keyField.GetUTF16String()) : 0;
    const std::u16string_view text = table.Text();
    for (std::size_t start = headerLine.size() + 1, end; start < text.size(); start = end + 1)
    {
        end = std::min(text.find(kCR, start), text.size());
        const std::u16string_view line = text.substr(start, end - start);
        if (grouped && DorvelTable::HasNoKey(line, k))
            continue;
        if (wordStyling.empty() && (!grouping || g < 0) && where.Matches(line))
        {
            // The line with a TAB in place of its CR, copied once.
            answer += line;
            answer += kTab;
            answer += kCR;
            continue;
        }
        row.assign(line);
        row += kTab; // in place of the CR that ended it (also for a last line without CR)
        if (!styling.Empty())
        {
            styling.Apply(row);
            if (styling.Stopped())
                break;
            row = ReplaceChar(row, kCR, kTab);
        }
        if (!where.Matches(row))
            continue;
        if (!grouping || g < 0)
        {
            answer += row;
            answer += kCR;
            continue;
        }
        const std::u16string_view value = DorvelTable::TableField(row, g);
        SwitchLineStyle(style);
        if (value == previous)
        {
            answer += u"<br>";
            answer += style;
            contents.AppendFilled(row, answer);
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
        contents.AppendFilled(row, answer);
        previous = value;
        count = 0;
    }
    if (!keepText)
        table.Release();
    if (styling.Stopped())
    {
        out.clear();
        return false;
    }
    if (grouping && g > 0)
    {
        answer += kTab;
        answer += GetNumberAsWideString(count + 1).GetUTF16String();
    }
    ShrinkKept(answer);
    out = WideString(std::move(answer));
    return true;
}

} // namespace

int32 fetchRecordGroupLoopFile(const PMString& path, const PMString& condition, WideString& out,
                               const PMString& groupField, const PMString& groupContents,
                               const WideString& wordStyling, const PMString& keyField,
                               PMString* whyNotRead)
{
    DorvelTable::TableText table;
    if (!ReadTable(path, table, whyNotRead) && whyNotRead != nullptr && !whyNotRead->empty())
    {
        out.clear();
        return 0;
    }
    return GroupLoopOfTable(table, condition, out, groupField, groupContents, wordStyling, keyField,
                            false)
               ? 0
               : 1;
}

int32 fetchColumnsAndGroupLoopFile(const PMString& path, const PMString& condition,
                                   WideString& header, WideString& out,
                                   const PMString& groupField, const PMString& groupContents,
                                   const WideString& wordStyling, const PMString& keyField,
                                   PMString* whyNotRead)
{
    DorvelTable::TableText table;
    if (!ReadTable(path, table, whyNotRead) && whyNotRead != nullptr && !whyNotRead->empty())
    {
        header.clear();
        out.clear();
        return 0;
    }
    // A condition the file base refuses reads nothing, as a file that cannot be read: the
    // caller's base check tells why (IKXCOBaseCheck.h).
    if (!condition.empty() &&
        LineCondition(WideString(condition), HeaderText(table.Header())).Refused())
    {
        header.clear();
        out.clear();
        return 0;
    }
    // The larger of the header line and the lines after it is made of the table's own text,
    // the other copied: a header of many fields is held once, not beside a copy of itself.
    const std::size_t headerUnits = table.Header().size();
    const bool headerInPlace = headerUnits > table.Text().size() - headerUnits;
    if (!headerInPlace)
        header = HeaderText(table.Header());
    if (!GroupLoopOfTable(table, condition, out, groupField, groupContents, wordStyling, keyField,
                          headerInPlace))
    {
        header.clear();
        return 1;
    }
    if (headerInPlace)
        header = HeaderTextInPlace(table);
    return 0;
}
