// Conversions between result text and the delimited and XML forms of table files.
#include "DorvelTextCore.h"

namespace DorvelCore
{

void CorrectMarkersInXML(Text& text)
{
    SearchReplaceUnicode(text, U"~end~", U"<end>");
    SearchReplaceUnicode(text, U"~br~", U"<br>");
    SearchReplaceUnicode(text, U"~tb~", U"<tb>");
    SearchReplaceUnicode(text, U"~sr~", U"<sr>");
    if (text.find(U'~') == Text::npos)
        return;

    const TextView source(text);
    Text out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < source.size())
    {
        if (source[i] == U'~' &&
            (source.substr(i + 1, 7) == U"pstyle:" || source.substr(i + 1, 7) == U"cstyle:"))
        {
            size_t close = source.find(U'~', i + 8);
            if (close != TextView::npos)
            {
                out += U'<';
                out += source.substr(i + 1, close - i - 1);
                out += U'>';
                i = close + 1; // the character after the closing "~" is kept
                continue;
            }
        }
        out += source[i++];
    }
    text = std::move(out);
}

namespace
{
// A character inside a value that would end the field or the record in result text.
template <typename C> void AppendValueChar(std::basic_string<C>& out, C c)
{
    if (c == C('\r'))
        out += Ascii<C>("<br>");
    else if (c == C('\n'))
        out += Ascii<C>("<sr>");
    else if (c == C('\t'))
        out += Ascii<C>("<tb>");
    else
        out += c;
}
} // namespace

template <typename C> void UnicodeImportHandlingUnits(std::basic_string<C>& text, C delim)
{
    constexpr C qualifier = C('"');
    const std::basic_string_view<C> source(text);
    const size_t size = source.size();
    std::basic_string<C> out;
    out.reserve(size);

    size_t pos = 0;
    while (pos < size)
    {
        if (source[pos] == qualifier)
        {
            if (pos + 1 == size)
                break; // a qualifier that ends the text opens nothing
            size_t p = pos + 1;
            bool ended = false;
            while (p < size && !ended)
            {
                const C c = source[p];
                if (c != qualifier)
                {
                    // A quoted field may hold line ends and TABs: keep them as value markers so
                    // the record keeps its place in the result text.
                    AppendValueChar(out, c);
                    ++p;
                    continue;
                }
                if (p + 1 == size)
                {
                    p = size;
                    ended = true;
                }
                else if (source[p + 1] == delim)
                {
                    out += C('\t');
                    p += 2;
                    ended = true;
                }
                else if (source[p + 1] == C('\r'))
                {
                    out += C('\r');
                    p += 2;
                    ended = true;
                }
                else if (source[p + 1] == qualifier)
                {
                    out += qualifier; // a doubled qualifier stands for one
                    p += 2;
                }
                else
                {
                    out += qualifier;
                    ++p;
                }
            }
            pos = p;
            continue;
        }
        // Unquoted field: up to the next delimiter or line end.
        while (pos < size)
        {
            const C c = source[pos++];
            if (c == delim)
            {
                out += C('\t');
                break;
            }
            if (c == C('\r'))
            {
                out += C('\r');
                break;
            }
            AppendValueChar(out, c);
        }
    }
    text = std::move(out);
}
template void UnicodeImportHandlingUnits(std::u16string&, char16_t);
template void UnicodeImportHandlingUnits(std::u32string&, char32_t);

void UnicodeImportHandling(Text& text, TextView delimiter)
{
    if (!delimiter.empty())
        UnicodeImportHandlingUnits(text, delimiter[0]);
}

void UnicodeExportHandling(Text& text, TextView delimiter, TextView qualifier)
{
    const std::vector<TextView> lines = SplitViews(TextView(text), kCR);
    const size_t lineCount = lines.size() - 1;
    Text doubled(qualifier);
    doubled += qualifier;
    Text separator(qualifier);
    separator += delimiter;
    separator += qualifier;

    Text out = ReplaceAll(lines[0], TextView(U"\t"), delimiter);
    out += kCR;
    for (size_t n = 1; n < lineCount; ++n)
    {
        if (lines[n].empty())
            continue;
        // A qualifier inside a value is doubled, so the reader gives it back as one.
        Text line =
            qualifier.empty() ? Text(lines[n]) : ReplaceAll(lines[n], qualifier, TextView(doubled));
        out += qualifier;
        out += ReplaceAll(TextView(line), TextView(U"\t"), TextView(separator));
        out += qualifier;
        out += kCR;
    }
    text = std::move(out);
}

void UnicodeCleaning(Text& text, TextView table)
{
    for (TextView line : SplitViews(table, kCR))
    {
        TextView find = ItemView(line, kTAB, 1);
        TextView replacement = ItemView(line, kTAB, 2);
        SearchReplaceUnicode(text, find, replacement);
    }
}

} // namespace DorvelCore
