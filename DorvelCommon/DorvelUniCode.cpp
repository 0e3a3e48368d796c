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
bool HoldsLoneSurrogate(std::u16string_view units);
} // namespace

WideString GetNumberAsWideString(int32 value)
{
    return ToWide(Core::GetNumberAsText(value));
}

void DeleteFirstLastCharacters(WideString& text)
{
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
    const std::u16string_view units = text.GetUTF16String(), f = find.GetUTF16String(),
                              r = replacement.GetUTF16String();
    if (!HoldsLoneSurrogate(units) && !HoldsLoneSurrogate(f) && !HoldsLoneSurrogate(r))
    {
        // Without a lone surrogate, units match as characters do: no conversion of the text.
        if (!f.empty() && units.find(f) != std::u16string_view::npos)
            text = WideString(Core::ReplaceAll<char16_t>(units, f, r));
        return;
    }
    Core::Text t = ToCore(text);
    Core::SearchReplaceUnicode(t, ToCore(find), ToCore(replacement));
    text = ToWide(t);
}

void GetUnicodeItem(WideString& out, const WideString& text, UTF16TextChar separator, int32 n)
{
    out = WideString(
        std::u16string(Core::ItemView(std::u16string_view(text.GetUTF16String()), separator, n)));
}

void GetUnicode32Item(WideString& out, const WideString& text, UTF32TextChar separator, int32 n)
{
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

int32 GetIndexOfHeaderField(const WideString& header, const WideString& name)
{
    return Core::GetIndexOfHeaderField(ToCore(header), ToCore(name));
}

namespace
{
// Whether units hold a surrogate that is not half of a pair. Text without one compares and
// converts alike as units and as characters (the host reads a lone one as U+FFFD).
bool HoldsLoneSurrogate(std::u16string_view units)
{
    const std::size_t n = units.size();
    for (std::size_t i = DorvelTable::FindSurrogate(units.data(), 0, n); i < n;
         i = DorvelTable::FindSurrogate(units.data(), i, n))
    {
        if (units[i] >= 0xDC00 || i + 1 == n || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
            return true;
        i += 2;
    }
    return false;
}

// Item n (from 0) of text split at CR, as the record's items are split; false past the last.
bool CRItem(std::u16string_view text, std::size_t n, std::u16string_view& item)
{
    std::size_t start = 0;
    for (; n > 0; --n)
    {
        const std::size_t cr = DorvelTable::FindUnit(text.data(), start, text.size(), u'\r');
        if (cr == text.size())
            return false;
        start = cr + 1;
    }
    item = text.substr(start, DorvelTable::FindUnit(text.data(), start, text.size(), u'\r') - start);
    return true;
}

// A record value with its entities and markers decoded, as the core decodes it.
std::u16string DecodedValue(std::u16string_view item)
{
    if (!HoldsLoneSurrogate(item))
        return Core::DecodeRecordValueUnits(item);
    return ToUTF16(Core::DecodeRecordValue(ToCore(WideString(std::u16string(item)))));
}

// Position (from 0) of the first item of names split at CR that equals name; npos when none
// does. Items of another length are passed over without a comparison, so that a header of many
// names costs one scan for its line ends.
std::size_t CRItemIndex(std::u16string_view names, std::u16string_view name)
{
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index)
    {
        const std::size_t cr = DorvelTable::FindUnit(names.data(), start, names.size(), u'\r');
        if (cr - start == name.size() && names.compare(start, name.size(), name) == 0)
            return index;
        if (cr == names.size())
            return std::u16string_view::npos;
        start = cr + 1;
    }
}
} // namespace

void FindDataInRecord(const WideString& header, const WideString& record, const WideString& name,
                      WideString& value)
{
    const std::u16string_view names = header.GetUTF16String(), wanted = name.GetUTF16String();
    Core::Text found;
    if (HoldsLoneSurrogate(names) || HoldsLoneSurrogate(wanted))
    {
        if (Core::FindDataInRecord(ToCore(header), ToCore(record), ToCore(name), found))
            value = ToWide(found);
        return;
    }
    // Without surrogates, names compare equal as units exactly when they do as characters: the
    // header is searched in place and only the value found is decoded (a merge of many fields
    // looks each up in a long record).
    const std::size_t index = CRItemIndex(names, wanted);
    if (index == std::u16string_view::npos)
        return; // not a field of the header
    std::u16string_view item;
    value = WideString(CRItem(record.GetUTF16String(), index, item) ? DecodedValue(item)
                                                                    : std::u16string());
}

void MergeContentToString(WideString& text, const WideString& header, const WideString& record)
{
    const std::u16string_view templ = text.GetUTF16String(), names = header.GetUTF16String();
    if (templ.find(u'[') == std::u16string_view::npos)
        return;
    if (HoldsLoneSurrogate(names) || HoldsLoneSurrogate(templ))
    {
        Core::Text t = ToCore(text);
        Core::MergeContentToString(t, ToCore(header), ToCore(record));
        text = ToWide(t);
        return;
    }
    // As FindDataInRecord, each merge field looked up in place: the header and the record are
    // neither converted nor split, whatever their size.
    const std::u16string_view values = record.GetUTF16String();
    std::u16string out;
    out.reserve(templ.size());
    for (std::size_t i = 0; i < templ.size();)
    {
        if (templ[i] != u'[')
        {
            out += templ[i++];
            continue;
        }
        const std::size_t close = templ.find(u']', i + 1);
        if (close == std::u16string_view::npos)
        {
            ++i; // an unclosed "[" is dropped
            continue;
        }
        const std::size_t index = CRItemIndex(names, templ.substr(i + 1, close - i - 1));
        std::u16string_view item;
        if (index != std::u16string_view::npos && CRItem(values, index, item))
            out += DecodedValue(item);
        i = close + 1;
    }
    text = WideString(std::move(out));
}

void CreateLineArray(const WideString& text, std::vector<WideString>& lines)
{
    // Split on the UTF-16 units directly: CR is never part of a surrogate pair.
    const std::u16string& units = text.GetUTF16String();
    lines.clear();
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
        line += u'\t';
        lines.emplace_back(std::move(line));
        start = cr + 1;
    }
    if (start < units.size())
        lines.emplace_back(units.substr(start));
}

void CleanStringForNonNumber(WideString& text)
{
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
    if (units.empty())
        return;
    std::u16string t = text.GetUTF16String();
    Core::UnicodeImportHandlingUnits(t, units[0]);
    text = WideString(std::move(t));
}

void UnicodeExportHandling(WideString& text, const PMString& delimiter, const PMString& qualifier)
{
    Core::Text t = ToCore(text);
    Core::UnicodeExportHandling(t, ToCore(delimiter), ToCore(qualifier));
    text = ToWide(t);
}

void UnicodeCleaning(WideString& text, const WideString& table)
{
    Core::Text t = ToCore(text);
    Core::UnicodeCleaning(t, ToCore(table));
    text = ToWide(t);
}
