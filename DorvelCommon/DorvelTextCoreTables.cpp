// Conversions between result text and the delimited and XML forms of table files.
#include "DorvelTextCore.h"

namespace DorvelCore
{

// Converts result text, where TAB parts fields and CR ends records, from and to delimited text,
// and turns tilde markers into angle-bracket ones. Import writes TABs and line ends found inside
// values as "<tb>", "<br>" and "<sr>", so the raw TABs and CRs it leaves are structure alone.
// Export quotes the values of data records and leaves such markers as they stand. Both build a new
// text and move it over the caller's at the end, while cleaning runs a find and replace table over
// the text line by line.
template <typename C> void CorrectMarkersInXMLUnits(std::basic_string<C>& text)
{
    using Units = std::basic_string_view<C>;
    if (text.find(C('~')) == std::basic_string<C>::npos)
        return;
    static constexpr std::string_view kMarkers[][2] = {
        {"~end~", "<end>"}, {"~br~", "<br>"}, {"~tb~", "<tb>"}, {"~sr~", "<sr>"}};
    // The fixed markers go first, so their tildes are gone before a style marker looks for its
    // closing one: "~pstyle:A~~br~" becomes "~pstyle:A~<br>" here and "<pstyle:A><br>" below.
    for (const auto& marker : kMarkers)
    {
        const std::basic_string<C> find = Ascii<C>(marker[0]), replacement = Ascii<C>(marker[1]);
        if (text.find(find) != std::basic_string<C>::npos)
            text = ReplaceAll<C>(text, find, replacement);
    }
    if (text.find(C('~')) == std::basic_string<C>::npos)
        return;

    const std::basic_string<C> pstyle = Ascii<C>("pstyle:"), cstyle = Ascii<C>("cstyle:");
    const Units source(text);
    std::basic_string<C> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < source.size())
    {
        if (source[i] == C('~') &&
            (source.substr(i + 1, 7) == Units(pstyle) || source.substr(i + 1, 7) == Units(cstyle)))
        {
            // The name starts at i + 8, after the tilde and the seven characters of "pstyle:". For
            // "~pstyle:Head~" at 0, close is 12 and the 11 characters between the tildes are kept.
            // Without a closing tilde the opening one is copied as plain text.
            size_t close = source.find(C('~'), i + 8);
            if (close != Units::npos)
            {
                out += C('<');
                out += source.substr(i + 1, close - i - 1);
                out += C('>');
                i = close + 1; // the character after the closing "~" is kept
                continue;
            }
        }
        out += source[i++];
    }
    text = std::move(out);
}
template void CorrectMarkersInXMLUnits(std::u16string&);
template void CorrectMarkersInXMLUnits(std::u32string&);

void CorrectMarkersInXML(Text& text)
{
    CorrectMarkersInXMLUnits(text);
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
    // Each turn starts at the beginning of a field, the only place where a qualifier opens a
    // quoted one. With a comma as delimiter, "a,b","c""d" gives a,b then TAB then c"d.
    while (pos < size)
    {
        if (source[pos] == qualifier)
        {
            if (pos + 1 == size)
                break; // a qualifier that ends the text opens nothing
            size_t p = pos + 1;
            bool ended = false;
            // If no closing qualifier comes, the field runs to the end of the text and the CRs in
            // it become "<br>".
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
                    // A lone qualifier inside a quoted field is kept as text, and the field stays
                    // open.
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
            // Tested before AppendValueChar, so that a TAB used as delimiter still parts fields;
            // with another delimiter a TAB here becomes "<tb>".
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
    // Only the first character of the delimiter counts; an empty one leaves the text unconverted.
    if (!delimiter.empty())
        UnicodeImportHandlingUnits(text, delimiter[0]);
}

void UnicodeExportHandling(Text& text, TextView delimiter, TextView qualifier)
{
    const std::vector<TextView> lines = SplitViews(TextView(text), kCR);
    // What follows the last CR is not counted, so an unended last record is not written.
    const size_t lineCount = lines.size() - 1;
    Text doubled(qualifier);
    doubled += qualifier;
    Text separator(qualifier);
    separator += delimiter;
    separator += qualifier;

    // The header line is written without qualifiers.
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
        // Comes after the doubling, or the separator's own qualifiers would be doubled too: a"b
        // TAB c becomes "a""b","c".
        out += ReplaceAll(TextView(line), TextView(U"\t"), TextView(separator));
        out += qualifier;
        out += kCR;
    }
    // The views in lines point into text, so it may be replaced only now.
    text = std::move(out);
}

void UnicodeCleaning(Text& text, TextView table)
{
    for (TextView line : SplitViews(table, kCR))
    {
        TextView find = ItemView(line, kTAB, 1);
        TextView replacement = ItemView(line, kTAB, 2);
        // Lines work in table order, each on the result of those before it.
        SearchReplaceUnicode(text, find, replacement);
    }
}

} // namespace DorvelCore
