#include "DorvelSQLResults.h"

#include "DorvelUniCode.h"
#include "KXCOValueText.h"
#include "StringUtils.h"

#include <numeric>

namespace DorvelSQL
{

void SwitchLineStyle(std::u16string_view& style)
{
    style = style == kLineLight ? kLineDark : kLineLight;
}

std::u16string Decode(const std::string& utf8)
{
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(utf8, text);
    return text.GetUTF16String();
}

std::u16string DecodeValue(const Value& value)
{
    return value ? Decode(*value) : std::u16string();
}

WideString HeaderOf(const std::vector<std::string>& fields, const PMString& groupField,
                    const WideString& wordStyling, int& groupColumn)
{
    std::u16string header;
    groupColumn = -1;
    const std::string group = groupField.GetUTF8String();
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        header += Decode(fields[i]);
        header += kCR;
        if (fields[i] == group)
            groupColumn = int(i);
    }
    WideString text(std::move(header));
    AppendHeaderFromWordStyling(wordStyling, text);
    return text;
}

std::u16string RowText(const Row& row, char16_t separator)
{
    std::u16string text;
    for (const Value& value : row)
    {
        if (value)
            KXCOValueText::AppendEscaped(text, *value);
        text += separator;
    }
    return text;
}

std::u16string LoopText(MYSQL_RES* result)
{
    const unsigned int columns = mysql_num_fields(result);
    std::size_t bound = 0;
    while (mysql_fetch_row(result) != nullptr)
    {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        bound = std::accumulate(lengths, lengths + columns, bound) + columns + 1;
    }
    mysql_data_seek(result, 0);
    std::u16string text(bound, u'\0');
    char16_t* out = text.data();
    while (MYSQL_ROW values = mysql_fetch_row(result))
    {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned int c = 0; c < columns; ++c)
        {
            if (values[c] != nullptr)
                out = KXCOValueText::WriteWithoutCR(out, std::string_view(values[c], lengths[c]));
            *out++ = kTab;
        }
        *out++ = kCR;
    }
    text.resize(std::size_t(out - text.data()));
    return text;
}

DorvelCore::Text RecordForm(std::u16string_view row)
{
    DorvelCore::Text record;
    record.reserve(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        const char16_t c = row[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < row.size() && row[i + 1] >= 0xDC00 &&
            row[i + 1] <= 0xDFFF)
        {
            record += char32_t(0x10000 + ((c - 0xD800) << 10) + (row[i + 1] - 0xDC00));
            ++i;
        }
        else
            record += c == kTab ? char32_t(kCR) : char32_t(c);
    }
    return record;
}

} // namespace DorvelSQL
