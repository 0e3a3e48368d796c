// Word-styling processes: computed fields added to every delivered record.
#include "DorvelTextCore.h"

#include <algorithm>

namespace DorvelCore
{

namespace
{
bool IsCalcOperator(char32_t c)
{
    return c == U'+' || c == U'-' || c == U'*' || c == U'/';
}

// Strict left to right, no precedence; a "-" where a number should start signs that number.
Text Calculate(TextView input, const DecimalSeparators& separators)
{
    double accumulator = 0;
    char32_t pending = 0;
    bool negative = false;
    Text number;

    auto numberHasDigits = [&] { return number.find_first_of(U"0123456789") != Text::npos; };
    auto combine = [&]
    {
        Text cleaned = number;
        StripUserDecimal(cleaned, separators);
        double operand = LeadingDouble(cleaned);
        if (negative)
            operand = -operand;
        switch (pending)
        {
        case U'+':
            accumulator += operand;
            break;
        case U'-':
            accumulator -= operand;
            break;
        case U'*':
            accumulator *= operand;
            break;
        case U'/':
            accumulator /= operand;
            break;
        default:
            accumulator = operand;
            break;
        }
        number.clear();
        negative = false;
    };

    for (char32_t c : input)
    {
        if (!IsCalcOperator(c))
        {
            number += c;
            continue;
        }
        if (c == U'-' && !numberHasDigits())
        {
            negative = !negative;
            continue;
        }
        combine();
        pending = c;
    }
    combine();
    return ShortestDecimal(accumulator);
}

Text Substring(const Text& input, int32_t start, int32_t count)
{
    if (start < 0 || count < 0 || int64_t{start} + count > static_cast<int64_t>(input.size()))
        return {};
    return input.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

Text SplitPart(const Text& input, const Text& splitter, int32_t item, bool firstPart)
{
    const int32_t places = CountItemUnicode(input, splitter);
    item = std::max(item, 0);
    Text part;
    bool any = false;
    for (int32_t i = firstPart ? 0 : item; i <= (firstPart ? item - 1 : places); ++i)
    {
        if (any)
            part += splitter;
        part += GetItemUnicode(input, splitter, i);
        any = true;
    }
    return part;
}

Text RunProcess(TextView process, const Text& type, Text input, const WordStylingContext& context)
{
    auto element = [&](std::u32string_view name) { return GetAbsoluteField(process, name); };
    auto number = [&](std::u32string_view name) { return LeadingInteger(element(name)); };

    if (type == U"Calc")
        return Calculate(input, context.separators);
    if (type == U"Kxif" || type == U"Kxfm")
    {
        // The input is one whole "<KXIF>" ... "</KXIF>" (or KXFM) block.
        Text content = input.size() < 13 ? Text() : input.substr(6, input.size() - 13);
        if (type == U"Kxif")
            CreateIfString(content);
        else
            CreateFormatString(content);
        return content;
    }
    if (type == U"Left")
        return Substring(input, 0, number(U"StringLength"));
    if (type == U"Mid")
        return Substring(input, number(U"StringStartPosition"), number(U"StringEndPosition"));
    if (type == U"Right")
    {
        const int32_t count = number(U"StringLength");
        return Substring(input, static_cast<int32_t>(input.size()) - count, count);
    }
    if (type == U"CharCount")
        return DecimalText(static_cast<int64_t>(input.size()));
    if (type == U"LineCount")
    {
        SearchReplaceUnicode(input, U"<br>", U"\r");
        return DecimalText(CountUnicodeItems(input, kCR));
    }
    if (type == U"TabCount")
    {
        SearchReplaceUnicode(input, U"<tb>", U"\t");
        return DecimalText(CountUnicodeItems(input, kTAB));
    }
    if (type == U"Replace")
    {
        SearchReplaceUnicode(input, element(U"StringSearch"), element(U"StringReplace"));
        return input;
    }
    if (type == U"Split")
        return SplitPart(input, element(U"StringSplitter"), number(U"StringItemNumber"),
                         element(U"StringPart").empty());
    if (type == U"Item")
        return GetItemUnicode(input, element(U"StringSplitter"), number(U"StringItemNumber"));
    if (type == U"CountItems")
        return DecimalText(CountItemUnicode(input, element(U"StringSplitter")));
    if (type == U"Script")
    {
        if (context.runScript)
            context.runScript(element(U"ScriptFile"), input);
        return input;
    }
    if (type == U"Concatenate")
        return input;
    return {};
}
} // namespace

void HandleWordStyling(TextView wordStyling, TextView header, Text& record,
                       const WordStylingContext& context)
{
    if (!IsXMLFile(wordStyling))
    {
        UnicodeCleaning(record, wordStyling);
        return;
    }
    for (char32_t& c : record)
        if (c == kTAB)
            c = kCR;
    for (const Text& process : GetAllElements(wordStyling, U"Process"))
    {
        const Text type = GetAbsoluteField(process, U"ProcessType");
        Text input = GetAbsoluteField(process, U"ProcessInfo");
        MergeContentToString(input, header, record);
        record += RunProcess(process, type, std::move(input), context);
        record += kCR;
    }
}

void AppendHeaderFromWordStyling(TextView wordStyling, Text& header)
{
    if (!IsXMLFile(wordStyling))
        return;
    for (const Text& process : GetAllElements(wordStyling, U"Process"))
    {
        header += GetAbsoluteField(process, U"OutputField");
        header += kCR;
    }
}

} // namespace DorvelCore
