/*
 * Cuts result text into lines at CR and into items at TAB, and rewrites single characters inside
 * values. SplitLines, SplitFields and Field copy no characters: their views point into the
 * caller's text, which must outlive them. ReplaceChar and EscapeValue build strings of their own.
 */
#include "KXCOText.h"

namespace KXCOText
{

std::vector<std::u16string_view> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    // "a\rb\r" gives "a" and "b": after the last CR start equals the size and the loop ends. Empty
    // text gives no line, a lone CR one empty line.
    while (start < text.size())
    {
        std::size_t end = text.find(u'\r', start);
        if (end == std::u16string_view::npos)
        {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::u16string_view> SplitFields(std::u16string_view line)
{
    std::vector<std::u16string_view> fields;
    std::size_t start = 0;
    // No size check here, unlike SplitLines: after a closing TAB start equals the size, where
    // substr is still valid and gives the empty last item. "a\t" gives "a" and "", an empty line
    // one empty item.
    for (;;)
    {
        std::size_t end = line.find(u'\t', start);
        if (end == std::u16string_view::npos)
        {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

std::u16string_view Field(std::u16string_view line, int n)
{
    if (n < 1)
        return {};
    std::size_t start = 0;
    // Steps over n - 1 TABs: for item 3 of "a\tb\tc" start goes from 0 to 2 to 4, and the item is
    // "c".
    for (int i = 1; i < n; ++i)
    {
        std::size_t tab = line.find(u'\t', start);
        if (tab == std::u16string_view::npos)
            return {};
        start = tab + 1;
    }
    std::size_t end = line.find(u'\t', start);
    return line.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos
                                                                : end - start);
}

std::u16string ReplaceChar(std::u16string_view text, char16_t from, char16_t to)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c == from)
            c = to;
    return out;
}

std::u16string EscapeValue(std::u16string_view value, bool tab, bool lf)
{
    std::u16string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const char16_t c = value[i];
        if (c == u'\r')
        {
            // A CR LF pair is one line end, as a file base reads it: one paragraph end.
            out += u"<br>";
            // Steps over the LF of the pair; otherwise "\r\n" would come out as "<br><sr>" with lf
            // set, or leave a bare LF without it.
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
        }
        else if (tab && c == u'\t')
            out += u"<tb>";
        else if (lf && c == u'\n')
            out += u"<sr>";
        else
            out += c;
    }
    return out;
}

} // namespace KXCOText
