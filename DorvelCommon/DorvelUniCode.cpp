// Record, header and result text, and the delimited table conversions, on the host's strings.
#include "DorvelUniCode.h"

#include "DorvelStringBridge.h"
#include "DorvelTableScan.h"

#include <algorithm>
#include <string_view>

using namespace DorvelBridge;
namespace Core = DorvelCore;

namespace
{
// Whether units hold a surrogate that is not half of a pair (the host keeps one as the unit it
// is, and the core as that code point).
bool HoldsLoneSurrogate(std::u16string_view units)
{
    const std::size_t n = units.size();
    for (std::size_t i = DorvelTable::FindSurrogate(units.data(), 0, n); i < n;
         i = DorvelTable::FindSurrogate(units.data(), i, n))
    {
        // A surrogate met here is lone when it is a low half with no high half before it, a high
        // half at the very end, or a high half not followed by a low one: D83D DE00 passes, D83D
        // 0041 does not.
        if (units[i] >= 0xDC00 || i + 1 == n || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
            return true;
        // Steps over both halves; stopping at the second would report the low half of a good pair
        // as lone.
        i += 2;
    }
    return false;
}
} // namespace

WideString GetNumberAsWideString(int32 value)
{
    return ToWide(Core::GetNumberAsText(value));
}

void DeleteFirstLastCharacters(WideString& text)
{
    // Text of one or two characters stays as it is; "(ab)" has 4 characters and keeps the 2 from
    // index 1, "ab".
    if (text.CharCount() > 2)
        text = *text.Substring(1, text.CharCount() - 2);
}

int32 CountUnicodeLines(const WideString& text)
{
    return Core::CountUnicodeLines(ToCore(text));
}

int32 CountUnicodeItems(const WideString& text, UTF16TextChar separator)
{
    return Core::CountChar(std::u16string_view(text.GetUTF16String()), separator);
}

void SearchReplaceUnicode(WideString& text, const WideString& find, const WideString& replacement)
{
    // These views point into the strings themselves, so text may be assigned only once the result
    // has been built from them.
    const std::u16string_view units = text.GetUTF16String(), f = find.GetUTF16String(),
                              r = replacement.GetUTF16String();
    if (!HoldsLoneSurrogate(f))
    {
        // Found text without a lone surrogate matches as units where it matches as characters
        // (never from or to the middle of a pair): no conversion of the text.
        if (!f.empty() && units.find(f) != std::u16string_view::npos)
            text = WideString(Core::ReplaceAll<char16_t>(units, f, r));
        // An empty find holds no surrogate and so ends here too; text is not assigned when there
        // is nothing to replace.
        return;
    }
    // A find text with a lone D83D, compared as units, would also match the first half of a pair
    // and break it; as code points it matches only where that unit stands alone.
    Core::Text t = ToCore(text);
    Core::SearchReplaceUnicode(t, ToCore(find), ToCore(replacement));
    text = ToWide(t);
}

void GetUnicodeItem(WideString& out, const WideString& text, UTF16TextChar separator, int32 n)
{
    // ItemView gives a view into text; copying it to a string before the assignment lets out and
    // text be the same object.
    out = WideString(
        std::u16string(Core::ItemView(std::u16string_view(text.GetUTF16String()), separator, n)));
}

void GetUnicode32Item(WideString& out, const WideString& text, UTF32TextChar separator, int32 n)
{
    // The separator may lie outside the BMP, where it takes two UTF-16 units, so the split is done
    // on code points, unlike in GetUnicodeItem.
    Core::Text item;
    Core::GetUnicodeItem(item, ToCore(text), separator.GetValue(), n);
    out = ToWide(item);
}

WideString GetItemUnicode(const WideString& text, const WideString& delimiter, int32 n)
{
    return ToWide(Core::GetItemUnicode(ToCore(text), ToCore(delimiter), n));
}

int32 CountItemUnicode(const WideString& text, const WideString& delimiter)
{
    return Core::CountItemUnicode(ToCore(text), ToCore(delimiter));
}

namespace
{
// The header and the record are read as UTF-16 units: CR is never part of a surrogate pair, and
// the host keeps a lone surrogate as the unit it is, so two entries hold the same characters
// exactly when they hold the same units. Only the value found is decoded, in place: its
// entities and markers are ASCII, which no surrogate holds.
void TakeValue(std::u16string_view entry, WideString& value)
{
    value = WideString(Core::DecodeRecordValueUnits(entry));
}
} // namespace

int32 GetIndexOfHeaderField(const WideString& header, const WideString& name)
{
    return Core::ItemPosition(std::u16string_view(header.GetUTF16String()), u'\r',
                              std::u16string_view(name.GetUTF16String()));
}

void FindDataInRecord(const WideString& header, const WideString& record, const WideString& name,
                      WideString& value)
{
    // When Entry answers false, value keeps what it held, so a caller that needs a default sets it
    // beforehand. The fields are set up for this one call; RecordLookup keeps them in m_fields for
    // repeated lookups.
    std::u16string_view entry;
    if (Core::RecordFields<char16_t>(header.GetUTF16String(), record.GetUTF16String())
            .Entry(name.GetUTF16String(), entry))
        TakeValue(entry, value);
}

std::u16string_view RecordEntry(const WideString& header, const WideString& record,
                                const WideString& name)
{
    // The entry is returned undecoded and as a view: the caller's strings must stay alive and
    // unchanged while it is used. An empty view can mean an empty entry or none found.
    std::u16string_view entry;
    return Core::RecordFields<char16_t>(header.GetUTF16String(), record.GetUTF16String())
                   .Entry(name.GetUTF16String(), entry)
               ? entry
               : std::u16string_view();
}

void RecordLookup::FindDataInRecord(const WideString& name, WideString& value) const
{
    std::u16string_view entry;
    if (m_fields.Entry(name.GetUTF16String(), entry))
        TakeValue(entry, value);
}

bool IsOverlongValue(std::u16string_view value)
{
    const std::size_t limit = std::size_t(kMaxMergedValueLength);
    // Characters never outnumber UTF-16 units, so a value within the limit in units needs no
    // counting.
    if (value.size() <= limit)
        return false;
    std::size_t characters = value.size();
    // Each surrogate pair counts as one character: a value one unit over the limit that holds one
    // pair is exactly at the limit and passes. Counting stops as soon as the limit is reached.
    for (std::size_t i = 1; i < value.size() && characters > limit; ++i)
        if (value[i] >= 0xDC00 && value[i] <= 0xDFFF && value[i - 1] >= 0xD800 && value[i - 1] <= 0xDBFF)
            --characters;
    return characters > limit;
}

std::vector<WideString> EmptyOverlongValues(const WideString& header, WideString& record)
{
    std::vector<WideString> emptied;
    const std::u16string& units = record.GetUTF16String();
    // No single value can be longer than the whole record, so a short record is done without a
    // scan.
    if (units.size() <= std::size_t(kMaxMergedValueLength))
        return emptied;
    std::u16string kept;
    std::size_t start = 0;
    // position counts the record's lines from 1, in step with start, so that the header line of
    // the same number names the value.
    for (int32 position = 1; start < units.size(); ++position)
    {
        const std::size_t cr = units.find(u'\r', start);
        const std::size_t end = cr == std::u16string::npos ? units.size() : cr;
        if (IsOverlongValue(std::u16string_view(units).substr(start, end - start)))
        {
            // The first overlong value starts the copy with all that stands before it; until then
            // nothing is copied, and a record without such values is left alone.
            if (emptied.empty())
                kept.assign(units, 0, start);
            WideString name;
            GetUnicodeItem(name, header, u'\r', position);
            emptied.push_back(name);
        }
        else if (!emptied.empty())
            kept.append(units, start, end - start);
        // The CR stays even when its value is emptied, so later values keep their positions: with
        // an overlong second value, "a", CR, value, CR, "b" becomes "a", CR, CR, "b".
        if (!emptied.empty() && cr != std::u16string::npos)
            kept += u'\r';
        // Without a further CR, end is the size of the record, and start passes it and ends the
        // loop.
        start = end + 1;
    }
    // kept is empty when nothing was emptied; assigning it then would wipe the record.
    if (!emptied.empty())
        record = WideString(std::move(kept));
    return emptied;
}

void MergeContentToString(WideString& text, const WideString& header, const WideString& record)
{
    // As RecordLookup, in place: the template, the header and the record are read as units and
    // split once, whatever their size; "[" and "]" are ASCII, never part of a pair.
    const std::u16string_view templ = text.GetUTF16String();
    std::size_t open = templ.find(u'[');
    if (open == std::u16string_view::npos)
        return;
    const Core::RecordFields<char16_t> fields(header.GetUTF16String(), record.GetUTF16String());
    std::u16string out;
    out.reserve(templ.size());
    std::size_t i = 0;
    // Markers are sought in the template only, never in out, so a "[" inside an inserted value is
    // not expanded.
    for (; open != std::u16string_view::npos; open = templ.find(u'[', i))
    {
        out.append(templ, i, open - i);
        // The name runs from "[" to the first "]" after it: in "Hi [Name]!" open is 3 and close is
        // 8, which gives the 4 units from index 4.
        const std::size_t close = templ.find(u']', open + 1);
        if (close == std::u16string_view::npos)
        {
            // Only the bracket goes, the text after it is kept: "a[b[c" becomes "abc".
            i = open + 1; // an unclosed "[" is dropped
            continue;
        }
        std::u16string_view entry;
        if (fields.Entry(templ.substr(open + 1, close - open - 1), entry))
            out += Core::DecodeRecordValueUnits(entry);
        // The marker is skipped whether or not an entry was found, so an unknown name leaves
        // nothing in the text.
        i = close + 1;
    }
    out.append(templ, i);
    // templ is a view into text, so this assignment has to come after the last read of templ.
    text = WideString(std::move(out));
}

void CreateLineArray(const WideString& text, std::vector<WideString>& lines)
{
    // Split on the UTF-16 units directly: CR is never part of a surrogate pair.
    const std::u16string& units = text.GetUTF16String();
    lines.clear();
    // One more than the CRs, for a last line that has none.
    lines.reserve(size_t(Core::CountChar(std::u16string_view(units), u'\r')) + 1);
    size_t start = 0;
    for (;;)
    {
        size_t cr = units.find(u'\r', start);
        if (cr == std::u16string::npos)
            break;
        std::u16string line;
        line.reserve(cr - start + 1);
        line.append(units, start, cr - start);
        // A tab takes the place of the CR that ended the line; a last line without CR gets none,
        // so "a", CR, "b" gives "a" with a tab, then plain "b".
        line += u'\t';
        lines.emplace_back(std::move(line));
        start = cr + 1;
    }
    // Text that is empty or ends in CR adds no empty line here.
    if (start < units.size())
        lines.emplace_back(units.substr(start));
}

void CleanStringForNonNumber(WideString& text)
{
    // The core edits a code-point copy and text is assigned last, so text keeps its old content if
    // a step before that throws. The other functions below that change text in place follow the
    // same order.
    Core::Text t = ToCore(text);
    Core::CleanStringForNonNumber(t);
    text = ToWide(t);
}

void InsertTextInWideString(WideString& text, const WideString& insert, int32 position,
                            int32 length)
{
    Core::Text t = ToCore(text);
    Core::InsertTextInWideString(t, ToCore(insert), position, length);
    text = ToWide(t);
}

void RemoveMergeMarkers(WideString& text)
{
    Core::Text t = ToCore(text);
    Core::RemoveMergeMarkers(t);
    text = ToWide(t);
}

void CreateMergeMarkerList(WideString& text)
{
    Core::Text t = ToCore(text);
    Core::CreateMergeMarkerList(t);
    text = ToWide(t);
}

void HandleAddition(WideString& text, UTF16TextChar separator)
{
    Core::Text t = ToCore(text);
    Core::HandleAddition(t, separator);
    text = ToWide(t);
}

void ReadContentToBox(WideString& out, const WideString& values, const WideString& names,
                      const PMString& templ, bool mark, const PMString&)
{
    // Built apart from out, which may therefore be the same object as values or names. The last
    // parameter is unnamed and has no effect.
    Core::Text result;
    Core::ReadContentToBox(result, ToCore(values), ToCore(names), ToCore(templ), mark);
    out = ToWide(result);
}

void RemoveFirstLine(WideString& text)
{
    Core::Text t = ToCore(text);
    Core::RemoveFirstLine(t);
    text = ToWide(t);
}

void InsertDelimiterQualifier(WideString& text, const PMString& delimiter,
                              const PMString& qualifier)
{
    Core::Text t = ToCore(text);
    Core::InsertDelimiterQualifier(t, ToCore(delimiter), ToCore(qualifier));
    text = ToWide(t);
}

void UnicodeImportHandling(WideString& text, const PMString& delimiter)
{
    const std::u16string& units = delimiter.GetUTF16String();
    // Without a delimiter text stays unchanged; going on would take the string's terminating null
    // as the delimiter.
    if (units.empty())
        return;
    std::u16string t = text.GetUTF16String();
    // Only the first UTF-16 unit of delimiter counts: ";," works as ";".
    Core::UnicodeImportHandlingUnits(t, units[0]);
    text = WideString(std::move(t));
}

void UnicodeExportHandling(WideString& text, const PMString& delimiter, const PMString& qualifier)
{
    Core::Text t = ToCore(text);
    // The delimiter goes to the core whole, and an empty one is passed on too, unlike in
    // UnicodeImportHandling.
    Core::UnicodeExportHandling(t, ToCore(delimiter), ToCore(qualifier));
    text = ToWide(t);
}

void UnicodeCleaning(WideString& text, const WideString& table)
{
    Core::Text t = ToCore(text);
    Core::UnicodeCleaning(t, ToCore(table));
    text = ToWide(t);
}
