// Pseudo-XML read by plain text search, and the XML row table of file bases.
#include "DorvelTextCore.h"

#include <algorithm>

namespace DorvelCore
{

namespace
{
// The pseudo-XML access works on UTF-32 (the core's text) and on UTF-16 (the host's wide
// strings, searched in place): tags and markers are ASCII, so both find the same elements.
template <typename C> using String = std::basic_string<C>;
template <typename C> using View = std::basic_string_view<C>;

template <typename C> String<C> Ascii(const char* text)
{
    String<C> out;
    for (; *text != '\0'; ++text)
        out += C(*text);
    return out;
}

template <typename C> String<C> Tag(const char* before, View<C> name, const char* after)
{
    String<C> t = Ascii<C>(before);
    t += name;
    t += Ascii<C>(after);
    return t;
}

// Where the text ends less `count` characters (a surrogate pair of UTF-16 is one character);
// 0 when it has fewer.
template <typename C> size_t EndLessCharacters(View<C> text, size_t count)
{
    size_t end = text.size();
    for (; count > 0 && end > 0; --count)
    {
        --end;
        if constexpr (sizeof(C) == 2)
            if (end > 0 && text[end] >= 0xDC00 && text[end] <= 0xDFFF && text[end - 1] >= 0xD800 &&
                text[end - 1] <= 0xDBFF)
                --end;
    }
    return count > 0 ? 0 : end;
}

// First occurrence of needle at or after from that has at least one character after it.
template <typename C> size_t FindFollowed(View<C> text, View<C> needle, size_t from)
{
    size_t hit = text.find(needle, from);
    if (hit == View<C>::npos || hit + needle.size() >= text.size())
        return View<C>::npos;
    return hit;
}

// Copies text[from, to) with TAB and CR written as their value markers.
template <typename C> void AppendMarked(String<C>& out, View<C> text, size_t from, size_t to)
{
    const String<C> tab = Ascii<C>("<tb>"), cr = Ascii<C>("<br>");
    out.reserve(out.size() + (to - from));
    for (size_t j = from; j < to; ++j)
    {
        if (text[j] == C(kTAB))
            out += tab;
        else if (text[j] == C(kCR))
            out += cr;
        else
            out += text[j];
    }
}

template <typename C> int32_t CountElementDepthOf(View<C> text, View<C> tag)
{
    const String<C> open = Tag<C>("<", tag, ">");
    int32_t n = 0;
    for (size_t hit = FindFollowed<C>(text, open, 0); hit != View<C>::npos;
         hit = FindFollowed<C>(text, open, hit + 1))
        ++n;
    return n;
}

template <typename C> String<C> GetElementNumberOf(View<C> text, View<C> tag, int32_t n)
{
    if (n < 1)
        return {};
    const String<C> open = Tag<C>("<", tag, ">");
    const String<C> close = Tag<C>("</", tag, ">");
    size_t hit = FindFollowed<C>(text, open, 0);
    for (int32_t k = 1; k < n && hit != View<C>::npos; ++k)
        hit = FindFollowed<C>(text, open, hit + 1);
    if (hit == View<C>::npos)
        return {};
    const size_t start = hit + open.size();
    size_t end = text.find(close, start);
    if (end == View<C>::npos)
        end = std::max(start, EndLessCharacters<C>(text, close.size()));
    return String<C>(text.substr(start, end - start));
}

template <typename C> std::vector<String<C>> GetAllElementsOf(View<C> text, View<C> tag)
{
    const String<C> open = Tag<C>("<", tag, ">");
    const String<C> close = Tag<C>("</", tag, ">");
    std::vector<String<C>> elements;
    // The closing tag found last: elements start in order, so it is searched for again only
    // when an element starts after it.
    size_t closeAt = 0;
    bool closeSearched = false;
    for (size_t hit = FindFollowed<C>(text, open, 0); hit != View<C>::npos;
         hit = FindFollowed<C>(text, open, hit + 1))
    {
        const size_t start = hit + open.size();
        if (!closeSearched || (closeAt != View<C>::npos && closeAt < start))
        {
            closeAt = text.find(close, start);
            closeSearched = true;
        }
        size_t end = closeAt;
        if (end == View<C>::npos)
            end = std::max(start, EndLessCharacters<C>(text, close.size()));
        elements.emplace_back(text.substr(start, end - start));
    }
    return elements;
}

template <typename C> String<C> GetFieldOf(View<C> text, View<C> tag)
{
    const String<C> open = Tag<C>("<", tag, ">");
    size_t hit = FindFollowed<C>(text, open, 0);
    if (hit == View<C>::npos)
        return {};
    // A value may begin with "/": paths on this platform do.
    const size_t start = hit + open.size();
    size_t end = text.find(Ascii<C>("</"), start);
    if (end == View<C>::npos)
        end = text.size();
    String<C> out;
    AppendMarked<C>(out, text, start, end);
    return out;
}

template <typename C> String<C> GetAbsoluteFieldOf(View<C> text, View<C> tag)
{
    const String<C> open = Tag<C>("<", tag, "");
    const String<C> close = Tag<C>("</", tag, "");
    size_t hit = FindFollowed<C>(text, open, 0);
    if (hit == View<C>::npos)
        return {};
    const size_t after = hit + open.size(); // normally the ">"
    // Self-closing "<tag/>" or "<tag />" is empty; a value that begins with "/" (a path on this
    // platform) is read like any other.
    const bool selfClosing =
        text[after] == C('/') ||
        (text[after] != C('>') && after + 1 < text.size() && text[after + 1] == C('/'));
    if (selfClosing)
        return {};
    const size_t start = after + 1;
    size_t end = text.find(close, start);
    if (end == View<C>::npos)
        end = std::max(start, EndLessCharacters<C>(text, close.size()));
    String<C> out;
    if (start < end)
        AppendMarked<C>(out, text, start, end);
    return out;
}
} // namespace

int32_t CountElementDepth(TextView text, TextView tag)
{
    return CountElementDepthOf<char32_t>(text, tag);
}
int32_t CountElementDepth(Text16View text, Text16View tag)
{
    return CountElementDepthOf<char16_t>(text, tag);
}

Text GetElementNumber(TextView text, TextView tag, int32_t n)
{
    return GetElementNumberOf<char32_t>(text, tag, n);
}
Text16 GetElementNumber(Text16View text, Text16View tag, int32_t n)
{
    return GetElementNumberOf<char16_t>(text, tag, n);
}

std::vector<Text> GetAllElements(TextView text, TextView tag)
{
    return GetAllElementsOf<char32_t>(text, tag);
}
std::vector<Text16> GetAllElements(Text16View text, Text16View tag)
{
    return GetAllElementsOf<char16_t>(text, tag);
}

Text GetField(TextView text, TextView tag)
{
    return GetFieldOf<char32_t>(text, tag);
}
Text16 GetField(Text16View text, Text16View tag)
{
    return GetFieldOf<char16_t>(text, tag);
}

Text GetAbsoluteField(TextView text, TextView tag)
{
    return GetAbsoluteFieldOf<char32_t>(text, tag);
}
Text16 GetAbsoluteField(Text16View text, Text16View tag)
{
    return GetAbsoluteFieldOf<char16_t>(text, tag);
}

Text GetAttributeField(TextView text, TextView name)
{
    Text copy(text);
    for (char32_t& c : copy)
        if (c == U'\u00BB' || c == U'\u00AB' || c == U'\u201C' || c == U'\u201D')
            c = U'"';
    size_t hit = FindFollowed<char32_t>(copy, name, 0);
    if (hit == TextView::npos)
        return {};
    const size_t start = hit + name.size() + 2; // past "=" and the opening quote
    if (start >= copy.size())
        return {};
    size_t end = copy.find(U'"', start);
    if (end == Text::npos)
        end = copy.size();
    return copy.substr(start, end - start);
}

Text16 ParseXMLOrderfile(Text16View text, Text16View tag)
{
    const Text16 open = u"<" + Text16(tag) + u">";
    const Text16 close = u"</" + Text16(tag) + u">";
    size_t hit = text.find(open);
    if (hit == Text16View::npos)
        return {};
    const size_t start = hit + open.size();
    size_t end = text.find(close, start);
    if (end == Text16View::npos)
        end = text.size();
    Text16 value;
    for (size_t j = start; j < end; ++j)
        if (text[j] != u'\t' && text[j] != u'\r')
            value += text[j];
    return value;
}

bool IsXMLFile(TextView text)
{
    return text.size() > 4 && text.find(U"<?xml") != TextView::npos;
}

namespace
{
// Where a record of the row table opens and where its content starts. A record opens at
// "<ROW>", "<ROW " (attributes follow) or "<ROW/>" only: "<ROWS>" and "<ROWSET>", which wrap
// the records in database exports, are no records.
struct RowOpen
{
    size_t at = TextView::npos;
    size_t content = 0;
    bool empty = false;
};
RowOpen FindRowOpen(TextView text, size_t from)
{
    for (size_t hit = text.find(U"<ROW", from); hit != TextView::npos;
         hit = text.find(U"<ROW", hit + 1))
    {
        const TextView rest = text.substr(hit + 4);
        if (rest.starts_with(U">"))
            return {hit, hit + 5, false};
        if (rest.starts_with(U"/>"))
            return {hit, hit + 6, true};
        if (rest.starts_with(U" "))
        {
            const size_t close = text.find(U'>', hit + 4);
            if (close == TextView::npos)
                return {hit, text.size(), true};
            return {hit, close + 1, text[close - 1] == U'/'};
        }
    }
    return {};
}

// The next "</ROW>" or "</ROW " at or after from.
size_t FindRowClose(TextView text, size_t from)
{
    for (size_t hit = text.find(U"</ROW", from); hit != TextView::npos;
         hit = text.find(U"</ROW", hit + 1))
        if (hit + 5 < text.size() && (text[hit + 5] == U'>' || text[hit + 5] == U' '))
            return hit;
    return TextView::npos;
}

// Start and end (its close, or the end of the text) of every record, in one pass.
std::vector<std::pair<size_t, size_t>> RowSpans(TextView text)
{
    std::vector<std::pair<size_t, size_t>> spans;
    size_t close = FindRowClose(text, 0);
    for (RowOpen row = FindRowOpen(text, 0); row.at != TextView::npos;
         row = FindRowOpen(text, row.at + 1))
    {
        if (row.empty)
        {
            spans.emplace_back(row.content, row.content);
            continue;
        }
        while (close != TextView::npos && close < row.content)
            close = FindRowClose(text, close + 1);
        spans.emplace_back(row.content, close == TextView::npos ? text.size() : close);
    }
    return spans;
}
} // namespace

int32_t CountRowDepth(TextView text)
{
    int32_t n = 0;
    for (RowOpen row = FindRowOpen(text, 0); row.at != TextView::npos;
         row = FindRowOpen(text, row.at + 1))
        ++n;
    return n;
}

Text GetRowNumber(TextView text, int32_t n)
{
    if (n < 1)
        return {};
    RowOpen row = FindRowOpen(text, 0);
    for (int32_t k = 1; k < n && row.at != TextView::npos; ++k)
        row = FindRowOpen(text, row.at + 1);
    if (row.at == TextView::npos || row.empty)
        return {};
    size_t end = FindRowClose(text, row.content);
    if (end == TextView::npos)
        end = text.size();
    return Text(text.substr(row.content, end - row.content));
}

Text GetHeader(TextView record)
{
    Text header;
    size_t i = 0;
    while (i < record.size())
    {
        if (record[i] != U'<' || i + 1 >= record.size())
        {
            ++i;
            continue;
        }
        if (record[i + 1] == U'/')
        {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < record.size())
        {
            char32_t c = record[end];
            bool next = end + 1 < record.size();
            if (c == U'>' || (c == U'/' && next && record[end + 1] == U'>') ||
                (c == U' ' && end + 2 < record.size() && record[end + 1] == U'/' &&
                 record[end + 2] == U'>'))
                break;
            ++end;
        }
        if (end >= record.size())
            break; // a tag cut off by the end of the record names nothing
        header += record.substr(i + 1, end - i - 1);
        header += kTAB;
        i = end + 2;
    }
    return header;
}

void ParseXML(Text& text)
{
    const TextView source(text);
    const auto spans = RowSpans(source);
    const size_t rows = spans.size();
    // The field names come from the first record that has any.
    Text header;
    for (size_t r = 0; r < rows && header.empty(); ++r)
        header = GetHeader(source.substr(spans[r].first, spans[r].second - spans[r].first));
    const std::vector<TextView> names = [&]
    {
        auto items = SplitViews(TextView(header), kTAB);
        items.pop_back(); // the text after the last TAB is not a name
        return items;
    }();

    Text out = header;
    out += kCR;
    for (size_t r = 0; r <= rows; ++r)
    {
        TextView row =
            r < rows ? source.substr(spans[r].first, spans[r].second - spans[r].first) : TextView();
        for (TextView name : names)
        {
            out += GetField(row, name);
            out += kTAB;
        }
        if (r + 1 != rows)
            out += kCR;
    }
    text = std::move(out);
}

void ExportXML(Text& text)
{
    const std::vector<TextView> lines = SplitViews(TextView(text), kCR);
    const size_t lineCount = lines.size() - 1; // lines that a CR ends
    std::vector<TextView> names = SplitViews(lines[0], kTAB);
    names.pop_back(); // a name after the last TAB is not written

    Text out = U"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r";
    for (size_t n = 1; n < lineCount && !lines[n].empty(); ++n)
    {
        out += U"<ROW>\r";
        const std::vector<TextView> values = SplitViews(lines[n], kTAB);
        for (size_t k = 0; k < names.size(); ++k)
        {
            out += Tag<char32_t>("<", names[k], ">");
            // "<", ">" and "&" go as entities, so a value never reads as an element and the
            // file base's reader (which decodes them) gives it back unchanged.
            if (k < values.size())
                for (char32_t c : values[k])
                {
                    if (c == U'&')
                        out += U"&amp;";
                    else if (c == U'<')
                        out += U"&lt;";
                    else if (c == U'>')
                        out += U"&gt;";
                    else
                        out += c;
                }
            out += Tag<char32_t>("</", names[k], ">\r");
        }
        out += U"</ROW>\r";
    }
    text = std::move(out);
}

} // namespace DorvelCore
