// Pseudo-XML read by plain text search, and the XML row table of file bases.
#include "DorvelTextCore.h"

#include <algorithm>
#include <unordered_map>

namespace DorvelCore
{

namespace
{
// The pseudo-XML access works on UTF-32 (the core's text) and on UTF-16 (the host's wide
// strings, searched in place): tags and markers are ASCII, so both find the same elements.
template <typename C> using String = std::basic_string<C>;
template <typename C> using View = std::basic_string_view<C>;

template <typename C> String<C> Tag(const char* before, View<C> name, const char* after)
{
    String<C> t = Ascii<C>(before);
    t += name;
    t += Ascii<C>(after);
    return t;
}

constexpr size_t kNone = size_t(-1);

// Whether text holds the ASCII text at position at.
template <typename C> bool HoldsAt(View<C> text, size_t at, std::string_view ascii)
{
    if (at > text.size() || text.size() - at < ascii.size())
        return false;
    for (size_t k = 0; k < ascii.size(); ++k)
        if (text[at + k] != C(ascii[k]))
            return false;
    return true;
}

// The first occurrence of the ASCII text at or after from; kNone when there is none.
template <typename C> size_t FindAscii(View<C> text, std::string_view ascii, size_t from)
{
    for (size_t at = text.find(C(ascii[0]), from); at != View<C>::npos;
         at = text.find(C(ascii[0]), at + 1))
        if (HoldsAt(text, at, ascii))
            return at;
    return kNone;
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

// Appends text[from, to) with TAB and CR written as their value markers: the runs between
// them in one piece, and no marker text made per call (a row table appends every value here).
template <typename C> void AppendMarked(String<C>& out, View<C> text, size_t from, size_t to)
{
    static constexpr C kTabMarker[] = {C('<'), C('t'), C('b'), C('>')};
    static constexpr C kCRMarker[] = {C('<'), C('b'), C('r'), C('>')};
    static constexpr C kStops[] = {C(kTAB), C(kCR)};
    const View<C> part = text.substr(0, to);
    while (from < to)
    {
        const size_t stop = std::min(part.find_first_of(View<C>(kStops, 2), from), to);
        out.append(part.substr(from, stop - from));
        if (stop == to)
            return;
        out.append(part[stop] == C(kTAB) ? kTabMarker : kCRMarker, 4);
        from = stop + 1;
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

template <typename C, typename Visit>
void ForEachElementOf(View<C> text, View<C> tag, Visit&& visit)
{
    const String<C> open = Tag<C>("<", tag, ">");
    const String<C> close = Tag<C>("</", tag, ">");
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
        if (!visit(text.substr(start, end - start)))
            return;
    }
}

template <typename C> std::vector<String<C>> GetAllElementsOf(View<C> text, View<C> tag)
{
    std::vector<String<C>> elements;
    ForEachElementOf<C>(text, tag,
                        [&elements](View<C> element)
                        {
                            elements.emplace_back(element);
                            return true;
                        });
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
    size_t end = FindAscii<C>(text, "</", start);
    if (end == kNone)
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

void ForEachElement(TextView text, TextView tag, const std::function<bool(TextView)>& visit)
{
    ForEachElementOf<char32_t>(text, tag, visit);
}
void ForEachElement(Text16View text, Text16View tag, const std::function<bool(Text16View)>& visit)
{
    ForEachElementOf<char16_t>(text, tag, visit);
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
    const Text16 open = Tag<char16_t>("<", tag, ">");
    const Text16 close = Tag<char16_t>("</", tag, ">");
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
    size_t at = kNone;
    size_t content = 0;
    bool empty = false;
};

// The record openings of a text in order. The ">" that ends an opening with attributes is
// searched for once for all openings before it, so that many unclosed openings cost one scan.
template <typename C> class RowOpenings
{
public:
    explicit RowOpenings(View<C> text) : _text(text) {}

    RowOpen Next(size_t from)
    {
        for (size_t hit = FindAscii(_text, "<ROW", from); hit != kNone;
             hit = FindAscii(_text, "<ROW", hit + 1))
        {
            if (HoldsAt(_text, hit + 4, ">"))
                return {hit, hit + 5, false};
            if (HoldsAt(_text, hit + 4, "/>"))
                return {hit, hit + 6, true};
            if (HoldsAt(_text, hit + 4, " "))
            {
                const size_t close = GreaterAtOrAfter(hit + 4);
                if (close == kNone)
                    return {hit, _text.size(), true};
                return {hit, close + 1, _text[close - 1] == C('/')};
            }
        }
        return {};
    }

private:
    size_t GreaterAtOrAfter(size_t from)
    {
        if (!_searched || (_greater != kNone && _greater < from))
        {
            const size_t at = _text.find(C('>'), from);
            _greater = at == View<C>::npos ? kNone : at;
            _searched = true;
        }
        return _greater;
    }

    View<C> _text;
    bool _searched = false;
    size_t _greater = kNone;
};

// The next "</ROW>" or "</ROW " at or after from; kNone when there is none.
template <typename C> size_t FindRowClose(View<C> text, size_t from)
{
    for (size_t hit = FindAscii(text, "</ROW", from); hit != kNone;
         hit = FindAscii(text, "</ROW", hit + 1))
        if (hit + 5 < text.size() && (text[hit + 5] == C('>') || text[hit + 5] == C(' ')))
            return hit;
    return kNone;
}

// Calls record(start, end) for each record in order, in one pass, until it returns false. A
// record ends at its closing tag, or where the next record opens when that comes first (a
// record never holds another); an unclosed last record runs to the end of the text.
template <typename C, typename Record> void ForEachRecord(View<C> text, Record&& record)
{
    RowOpenings<C> openings(text);
    size_t close = FindRowClose(text, 0);
    for (RowOpen row = openings.Next(0); row.at != kNone;)
    {
        const RowOpen next = openings.Next(row.at + 1);
        size_t end = row.content;
        if (!row.empty)
        {
            while (close != kNone && close < row.content)
                close = FindRowClose(text, close + 1);
            end = close == kNone ? text.size() : close;
            if (next.at != kNone && next.at < end)
                end = next.at;
            end = std::max(end, row.content);
        }
        if (!record(row.content, end))
            return;
        row = next;
    }
}

// Calls element(name, valueStart, valueEnd) for each opening tag "<name>" of record
// [start, end) that at least one character follows in the record, in order: the value runs
// from after the tag to the next "</" of any element, or to the end of the record. A name
// holds neither "<" nor ">", so that the candidates never overlap.
template <typename C, typename Element>
void ForEachElement(View<C> text, size_t start, size_t end, Element&& element)
{
    size_t close = kNone; // the next "</" at or after the last value's start
    auto lessThan = [&](size_t from)
    {
        const size_t at = text.substr(0, end).find(C('<'), from);
        return at == View<C>::npos ? end : at;
    };
    for (size_t open = lessThan(start); open < end;)
    {
        size_t j = open + 1;
        while (j < end && text[j] != C('<') && text[j] != C('>'))
            ++j;
        if (j >= end)
            return;
        if (text[j] == C('<'))
        {
            open = j;
            continue;
        }
        if (j + 1 >= end)
            return;
        const size_t value = j + 1;
        if (close == kNone || close < value)
        {
            close = FindAscii(text.substr(0, end), "</", value);
            if (close == kNone)
                close = end;
        }
        element(text.substr(open + 1, j - open - 1), value, close);
        open = lessThan(value);
    }
}

// The element names of a record, each followed by TAB (GetHeader's rules).
template <typename C> std::basic_string<C> HeaderUnits(View<C> record)
{
    std::basic_string<C> header;
    size_t i = 0;
    while (i < record.size())
    {
        if (record[i] != C('<') || i + 1 >= record.size())
        {
            ++i;
            continue;
        }
        if (record[i + 1] == C('/'))
        {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < record.size())
        {
            const C c = record[end];
            if (c == C('>') || c == C('<') || (c == C('/') && HoldsAt(record, end + 1, ">")) ||
                (c == C(' ') && HoldsAt(record, end + 1, "/>")))
                break;
            ++end;
        }
        if (end >= record.size())
            break; // a tag cut off by the end of the record names nothing
        if (record[end] == C('<'))
        {
            i = end; // a tag that another "<" interrupts names nothing
            continue;
        }
        header += record.substr(i + 1, end - i - 1);
        header += C('\t');
        i = end + 2;
    }
    return header;
}

// The field names of a row table and, per record, the value of each.
template <typename C> class RowTableFields
{
public:
    explicit RowTableFields(std::basic_string<C> header) : _header(std::move(header))
    {
        size_t start = 0;
        for (size_t tab = _header.find(C('\t')); tab != std::basic_string<C>::npos;
             tab = _header.find(C('\t'), start))
        {
            const View<C> name = View<C>(_header).substr(start, tab - start);
            const auto [known, added] = _ids.try_emplace(name, _names.size());
            if (added)
                _names.push_back({0, 0, 0, 0});
            ++_names[known->second].fields;
            _fieldIds.push_back(known->second);
            _longest = std::max(_longest, name.size());
            start = tab + 1;
        }
    }

    const std::basic_string<C>& Header() const { return _header; }
    size_t FieldCount() const { return _fieldIds.size(); }

    // Finds the value of every field in record [start, end) (the first element of its name);
    // returns the units of the values found, each counted once per field it fills.
    size_t Read(View<C> text, size_t start, size_t end)
    {
        ++_record;
        _found = 0;
        size_t units = 0;
        ForEachElement(text, start, end,
                       [&](View<C> name, size_t valueStart, size_t valueEnd)
                       {
                           if (name.size() > _longest)
                               return;
                           const auto known = _ids.find(name);
                           if (known == _ids.end() || _names[known->second].record == _record)
                               return;
                           Name& n = _names[known->second];
                           n.record = _record;
                           n.valueStart = valueStart;
                           n.valueEnd = valueEnd;
                           units += (valueEnd - valueStart) * n.fields;
                           ++_found;
                       });
        return units;
    }

    // Whether the last Read found no field.
    bool Empty() const { return _found == 0; }

    // Appends the values found by the last Read, each followed by TAB, and a CR.
    void AppendRecord(View<C> text, std::basic_string<C>& out) const
    {
        for (size_t id : _fieldIds)
        {
            const Name& n = _names[id];
            if (n.record == _record)
                AppendMarked<C>(out, text, n.valueStart, n.valueEnd);
            out += C('\t');
        }
        out += C('\r');
    }

private:
    struct Name
    {
        size_t fields;     // how many fields have this name
        size_t record;     // the last record it was found in
        size_t valueStart; // its value there
        size_t valueEnd;
    };
    std::basic_string<C> _header;
    std::unordered_map<View<C>, size_t> _ids;
    std::vector<Name> _names;
    std::vector<size_t> _fieldIds;
    size_t _longest = 0;
    size_t _record = 0;
    size_t _found = 0;
};
} // namespace

template <typename C>
bool ParseXMLUnits(std::basic_string_view<C> text, std::basic_string<C>& out, size_t maxUnits,
                   bool emptyRecordsBlank)
{
    // The field names come from the first record that has any.
    std::basic_string<C> header;
    ForEachRecord(text,
                  [&](size_t start, size_t end)
                  {
                      header = HeaderUnits(text.substr(start, end - start));
                      return header.empty();
                  });
    RowTableFields<C> fields(std::move(header));
    // One pass counts what the result takes, a second writes it.
    size_t records = 0, units = fields.Header().size() + 1;
    ForEachRecord(text,
                  [&](size_t start, size_t end)
                  {
                      ++records;
                      units += fields.Read(text, start, end) + 1;
                      if (!emptyRecordsBlank || !fields.Empty())
                          units += fields.FieldCount();
                      return units <= maxUnits;
                  });
    if (units > maxUnits)
        return false;
    out.clear();
    out.reserve(units + 1);
    out += fields.Header();
    out += C('\r');
    ForEachRecord(text,
                  [&](size_t start, size_t end)
                  {
                      fields.Read(text, start, end);
                      if (emptyRecordsBlank && fields.Empty())
                          out += C('\r');
                      else
                          fields.AppendRecord(text, out);
                      return true;
                  });
    if (records == 0)
        out += C('\r'); // the empty line of the record after the last
    return true;
}
template bool ParseXMLUnits(std::u16string_view, std::u16string&, size_t, bool);
template bool ParseXMLUnits(std::u32string_view, std::u32string&, size_t, bool);

int32_t CountRowDepth(TextView text)
{
    int32_t n = 0;
    ForEachRecord(text,
                  [&](size_t, size_t)
                  {
                      ++n;
                      return true;
                  });
    return n;
}

Text GetRowNumber(TextView text, int32_t n)
{
    Text row;
    int32_t k = 0;
    ForEachRecord(text,
                  [&](size_t start, size_t end)
                  {
                      if (++k < n)
                          return true;
                      if (k == n)
                          row = text.substr(start, end - start);
                      return false;
                  });
    return row;
}

Text GetHeader(TextView record)
{
    return HeaderUnits(record);
}

void ParseXML(Text& text)
{
    Text out;
    ParseXMLUnits<char32_t>(text, out, size_t(-1), false);
    // The record after the last gives the last line one empty value per field more.
    const size_t fields = size_t(std::count(out.begin(), out.begin() + out.find(kCR), kTAB));
    if (fields > 0)
        out.insert(out.size() - 1, fields, kTAB);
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
