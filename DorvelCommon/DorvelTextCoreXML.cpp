// Pseudo-XML read by plain text search, and the XML row table of file bases.
#include "DorvelTextCore.h"

#include <algorithm>

namespace DorvelCore
{

namespace
{
Text Tag(std::u32string_view before, TextView name, std::u32string_view after)
{
    Text t(before);
    t += name;
    t += after;
    return t;
}

// First occurrence of needle at or after from that has at least one character after it.
size_t FindFollowed(TextView text, TextView needle, size_t from)
{
    size_t hit = text.find(needle, from);
    if (hit == TextView::npos || hit + needle.size() >= text.size())
        return TextView::npos;
    return hit;
}

// Copies text[from, to) with TAB and CR written as their value markers.
void AppendMarked(Text& out, TextView text, size_t from, size_t to)
{
    for (size_t j = from; j < to; ++j)
    {
        if (text[j] == kTAB)
            out += U"<tb>";
        else if (text[j] == kCR)
            out += U"<br>";
        else
            out += text[j];
    }
}
} // namespace

int32_t CountElementDepth(TextView text, TextView tag)
{
    const Text open = Tag(U"<", tag, U">");
    int32_t n = 0;
    for (size_t hit = FindFollowed(text, open, 0); hit != TextView::npos;
         hit = FindFollowed(text, open, hit + 1))
        ++n;
    return n;
}

Text GetElementNumber(TextView text, TextView tag, int32_t n)
{
    if (n < 1)
        return {};
    const Text open = Tag(U"<", tag, U">");
    const Text close = Tag(U"</", tag, U">");
    size_t hit = FindFollowed(text, open, 0);
    for (int32_t k = 1; k < n && hit != TextView::npos; ++k)
        hit = FindFollowed(text, open, hit + 1);
    if (hit == TextView::npos)
        return {};
    const size_t start = hit + open.size();
    size_t end = text.find(close, start);
    if (end == TextView::npos)
        end = text.size() > close.size() ? std::max(start, text.size() - close.size()) : start;
    return Text(text.substr(start, end - start));
}

std::vector<Text> GetAllElements(TextView text, TextView tag)
{
    const Text open = Tag(U"<", tag, U">");
    const Text close = Tag(U"</", tag, U">");
    std::vector<Text> elements;
    // The closing tag found last: elements start in order, so it is searched for again only
    // when an element starts after it.
    size_t closeAt = 0;
    bool closeSearched = false;
    for (size_t hit = FindFollowed(text, open, 0); hit != TextView::npos;
         hit = FindFollowed(text, open, hit + 1))
    {
        const size_t start = hit + open.size();
        if (!closeSearched || (closeAt != TextView::npos && closeAt < start))
        {
            closeAt = text.find(close, start);
            closeSearched = true;
        }
        size_t end = closeAt;
        if (end == TextView::npos)
            end = text.size() > close.size() ? std::max(start, text.size() - close.size()) : start;
        elements.emplace_back(text.substr(start, end - start));
    }
    return elements;
}

Text GetField(TextView text, TextView tag)
{
    const Text open = Tag(U"<", tag, U">");
    size_t hit = FindFollowed(text, open, 0);
    if (hit == TextView::npos)
        return {};
    // A value may begin with "/": paths on this platform do.
    const size_t start = hit + open.size();
    size_t end = text.find(U"</", start);
    if (end == TextView::npos)
        end = text.size();
    Text out;
    AppendMarked(out, text, start, end);
    return out;
}

Text GetAbsoluteField(TextView text, TextView tag)
{
    const Text open = Tag(U"<", tag, U"");
    const Text close = Tag(U"</", tag, U"");
    size_t hit = FindFollowed(text, open, 0);
    if (hit == TextView::npos)
        return {};
    const size_t after = hit + open.size(); // normally the ">"
    // Self-closing "<tag/>" or "<tag />" is empty; a value that begins with "/" (a path on this
    // platform) is read like any other.
    const bool selfClosing =
        text[after] == U'/' ||
        (text[after] != U'>' && after + 1 < text.size() && text[after + 1] == U'/');
    if (selfClosing)
        return {};
    const size_t start = after + 1;
    size_t end = text.find(close, start);
    if (end == TextView::npos)
        end = text.size() > close.size() ? std::max(start, text.size() - close.size()) : start;
    Text out;
    if (start < end)
        AppendMarked(out, text, start, end);
    return out;
}

Text GetAttributeField(TextView text, TextView name)
{
    Text copy(text);
    for (char32_t& c : copy)
        if (c == U'\u00BB' || c == U'\u00AB' || c == U'\u201C' || c == U'\u201D')
            c = U'"';
    size_t hit = FindFollowed(copy, name, 0);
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
            out += Tag(U"<", names[k], U">");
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
            out += Tag(U"</", names[k], U">\r");
        }
        out += U"</ROW>\r";
    }
    text = std::move(out);
}

} // namespace DorvelCore
