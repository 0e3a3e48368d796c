/*
 * Turns what the MySQL client returns into the suite's UTF-16 answer texts along two paths. Rows
 * already held in memory go through RowText, which escapes value by value, while LoopText walks a
 * result set itself and fills one growing buffer. HeaderOf supplies the field names in the same
 * column order, and RecordForm carries a finished row over to UTF-32 for the text core.
 */
#include "DorvelSQLResults.h"

#include "DorvelUniCode.h"
#include "KXCOBitValue.h"
#include "KXCOValueText.h"
#include "StringUtils.h"

#include <numeric>

namespace DorvelSQL
{

void SwitchLineStyle(std::u16string_view& style)
{
    // Any text other than the light style, an empty one too, becomes light.
    style = style == kLineLight ? kLineDark : kLineLight;
}

std::u16string Decode(const std::string& utf8)
{
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(utf8, text);
    return text.GetUTF16String();
}

// NULL and an empty string give the same text, so a caller that must tell them apart has to look
// at value itself.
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
    // The styling names come after the fields, so groupColumn still counts places in fields.
    AppendHeaderFromWordStyling(wordStyling, text);
    return text;
}

std::u16string RowText(const Row& row, char16_t separator)
{
    std::u16string text;
    for (const Value& value : row)
    {
        // A NULL writes nothing but keeps its separator, so later values hold their places: a,
        // NULL, b with TAB gives a TAB TAB b TAB.
        if (value)
            KXCOValueText::AppendEscaped(text, *value);
        text += separator;
    }
    return text;
}

std::u16string LoopText(MYSQL_RES* result, Progress* progress)
{
    const unsigned int columns = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    // A BIT's bytes are written as its number, which may take more units than it has bytes.
    std::size_t bitColumns = 0;
    for (unsigned int c = 0; c < columns; ++c)
        bitColumns += fields[c].type == MYSQL_TYPE_BIT ? 1 : 0;
    std::u16string text;
    std::size_t used = 0;
    while (MYSQL_ROW values = mysql_fetch_row(result))
    {
        // Room for the row at most (the text grows by doubling), then cut to what it took.
        const unsigned long* lengths = mysql_fetch_lengths(result);
        // The sum starts at used: 10 units kept and two columns of 3 and 0 bytes, no BIT, give 10
        // + 3 + 2 TABs + 1 CR = 16.
        text.resize(std::accumulate(lengths, lengths + columns, used) + columns + 1 +
                    bitColumns * KXCOBitValue::kLongestDecimal);
        // Taken anew for each row, since resize may have moved the buffer.
        char16_t* out = text.data() + used;
        for (unsigned int c = 0; c < columns; ++c)
        {
            if (values[c] != nullptr)
            {
                const std::string_view value(values[c], lengths[c]);
                out = fields[c].type == MYSQL_TYPE_BIT ? KXCOBitValue::WriteDecimalOf(out, value)
                                                       : KXCOValueText::WriteWithoutCR(out, value);
            }
            *out++ = kTab;
        }
        *out++ = kCR;
        used = std::size_t(out - text.data());
        if (progress != nullptr)
            progress->fetch_add(1, std::memory_order_relaxed);
    }
    text.resize(used);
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
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the low half is then
            // skipped.
            record += char32_t(0x10000 + ((c - 0xD800) << 10) + (row[i + 1] - 0xDC00));
            ++i;
        }
        else
            record += c == kTab ? char32_t(kCR) : char32_t(c);
    }
    return record;
}

} // namespace DorvelSQL
