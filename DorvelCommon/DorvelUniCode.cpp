// Record, header and result text, and the delimited table conversions, on the host's strings.
#include "DorvelUniCode.h"

#include "DorvelStringBridge.h"

#include <algorithm>
#include <string_view>

using namespace DorvelBridge;
namespace Core = DorvelCore;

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
// The header and the record are read as UTF-16 units: CR is never part of a surrogate pair, and
// the host keeps a lone surrogate as the unit it is, so two entries hold the same characters
// exactly when they hold the same units. Only the value found is decoded (by characters).
void TakeValue(std::u16string_view entry, WideString& value)
{
    value = ToWide(Core::DecodeRecordValue(ToCore(WideString(std::u16string(entry)))));
}
} // namespace

void FindDataInRecord(const WideString& header, const WideString& record, const WideString& name,
                      WideString& value)
{
    const std::u16string_view names = header.GetUTF16String(), wanted = name.GetUTF16String();
    std::size_t position = 1;
    for (std::size_t start = 0;; ++position)
    {
        const std::size_t cr = std::min(names.find(u'\r', start), names.size());
        if (names.substr(start, cr - start) == wanted)
            break;
        if (cr == names.size())
            return; // not a field of the header
        start = cr + 1;
    }
    TakeValue(Core::ItemView(std::u16string_view(record.GetUTF16String()), u'\r',
                             int32_t(position)),
              value);
}

void RecordLookup::FindDataInRecord(const WideString& name, WideString& value) const
{
    if (!m_fields)
        m_fields.emplace(m_header.GetUTF16String(), m_record.GetUTF16String());
    std::u16string_view entry;
    if (m_fields->Entry(name.GetUTF16String(), entry))
        TakeValue(entry, value);
}

void MergeContentToString(WideString& text, const WideString& header, const WideString& record)
{
    Core::Text t = ToCore(text);
    Core::MergeContentToString(t, ToCore(header), ToCore(record));
    text = ToWide(t);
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
