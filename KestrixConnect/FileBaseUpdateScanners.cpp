/*
 * Finds records and fields by their unit positions, so that an update can replace a field and
 * leave the rest alone. The delimited scanner keeps a cursor behind the last record it gave, and
 * the XML scanner a list of the openings found so far; const calls change both, so threads must
 * not share a scanner without a lock. XML records are counted by plain text search, hidden ones
 * included, while closing tags and field elements count only outside comments and CDATA sections.
 */
#include "FileBaseUpdateScanners.h"

namespace FileUpdate
{

bool DelimitedScanner::Find(std::size_t index, std::vector<FieldSpan>& fields,
                            std::size_t& recordEnd) const
{
    const std::size_t n = _u.Size();
    // The cursor only moves forward: asking again for the record just given, or for an earlier
    // one, starts over from the top of the text.
    if (index < _record)
        _record = 0, _pos = 0;
    std::size_t pos = _pos;
    for (std::size_t record = _record; pos < n; ++record)
    {
        fields.clear();
        for (bool more = true; more;)
        {
            FieldSpan field{pos, pos, false};
            more = false;
            if (_delimiter != u'\t' && pos < n && _u[pos] == u'"')
                pos = QuotedFieldEnd(pos, field, more);
            else
            {
                while (pos < n && _u[pos] != _delimiter && _u.LineEnd(pos) == 0)
                    ++pos;
                field.end = pos;
                if (pos < n && _u[pos] == _delimiter)
                {
                    // A delimiter promises another field even at the end of the text, so "a,"
                    // gives two fields, the second empty.
                    ++pos;
                    more = true;
                }
            }
            fields.push_back(field);
        }
        recordEnd = pos;
        // At the end of the text there is no line end to step over; a line end that closes the
        // text starts no further record, as the loop then stops.
        pos += pos < n ? _u.LineEnd(pos) : 0;
        if (record == index)
        {
            _record = record + 1, _pos = pos;
            return true;
        }
    }
    _record = 0, _pos = 0;
    return false;
}

// Only a quote right before a delimiter, a line end or the end of the text closes the field, so
// line ends inside the quotes are passed over. In "a""b",c the quote at 2 is doubled and skipped
// to 4, and the one at 5 stands before the comma: the field ends at 6 and the next begins at 7.
std::size_t DelimitedScanner::QuotedFieldEnd(std::size_t pos, FieldSpan& field, bool& more) const
{
    const std::size_t n = _u.Size();
    field.quoted = true;
    // Holds for a field that is never closed: it takes the rest of the text.
    field.end = n;
    if (pos + 1 == n)
        return n; // a quote that ends the text opens nothing
    for (++pos; pos < n;)
    {
        if (_u[pos] != u'"')
        {
            ++pos;
            continue;
        }
        if (pos + 1 == n)
            return n;
        if (_u[pos + 1] == _delimiter)
        {
            field.end = pos + 1;
            more = true;
            return pos + 2;
        }
        if (_u.LineEnd(pos + 1) != 0)
        {
            field.end = pos + 1;
            return pos + 1;
        }
        pos += _u[pos + 1] == u'"' ? 2 : 1; // a doubled quote stands for one
    }
    return n;
}

namespace
{
// The spans of an XML text that hold no markup: comments and CDATA sections (to their end, or
// the text's end when they are not closed), in file order.
std::vector<std::pair<std::size_t, std::size_t>> XMLHiddenSpans(const Units& u)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const std::size_t n = u.Size();
    for (std::size_t at = u.Find(u"<", 0, n); at != std::u16string_view::npos;
         at = at + 1 < n ? u.Find(u"<", at + 1, n) : std::u16string_view::npos)
    {
        std::u16string_view close;
        if (u.Holds(at, u"<!--"))
            close = u"-->";
        else if (u.Holds(at, u"<![CDATA["))
            close = u"]]>";
        else
            continue;
        // The search starts behind the four units that open a comment, so their own dashes cannot
        // count as part of its close.
        const std::size_t found = u.Find(close, at + 4, n);
        const std::size_t end = found == std::u16string_view::npos ? n : found + close.size();
        spans.emplace_back(at, end);
        // The loop goes on at end, so an opener inside a span is not taken for a new one. The
        // spans thus stay sorted and apart, which the binary search in Hidden relies on.
        at = end - 1;
    }
    return spans;
}
} // namespace

XMLRowScanner::XMLRowScanner(const Units& units) : _u(units), _hidden(XMLHiddenSpans(units)) {}

const XMLRowScanner::Opening* XMLRowScanner::OpeningOf(std::size_t index) const
{
    while (_openings.size() < index && !_allFound)
    {
        // The search resumes one unit after the last opening, not after its content, so an opening
        // inside another record's content or tag counts as well.
        Opening next{};
        next.at = NextOpening(_openings.empty() ? 0 : _openings.back().at + 1, next.contentStart,
                              next.empty);
        if (next.at == std::u16string_view::npos)
            _allFound = true;
        else
            _openings.push_back(next);
    }
    return index >= 1 && index <= _openings.size() ? &_openings[index - 1] : nullptr;
}

bool XMLRowScanner::Commented(std::size_t index) const
{
    const Opening* opening = OpeningOf(index);
    return opening != nullptr && Hidden(opening->at);
}

XMLRowScanner::Found XMLRowScanner::Find(std::size_t index, std::u16string_view name,
                                         XMLFieldPlace& place) const
{
    const std::size_t n = _u.Size();
    const Opening* opening = OpeningOf(index);
    if (opening == nullptr)
        return Found::Missing;
    if (Hidden(opening->at))
        return Found::Commented;
    if (opening->empty)
        return Found::Missing;
    // Copied before the next OpeningOf call, which may grow the vector and leave the opening
    // pointer dangling.
    const std::size_t contentStart = opening->contentStart;
    // The record ends at its closing tag, or where the next opens when that comes first.
    const Opening* next = OpeningOf(index + 1);
    const std::size_t recordEnd = next == nullptr ? n : next->at;
    std::size_t contentEnd = contentStart;
    for (;; ++contentEnd)
    {
        contentEnd = FindMarkup(u"</ROW", contentEnd, n);
        if (contentEnd == std::u16string_view::npos || contentEnd > recordEnd)
        {
            contentEnd = recordEnd;
            break;
        }
        // The unit after the name must end it, or a longer name that begins with ROW, such as
        // ROWSET, would close the record.
        if (contentEnd + 5 < n && (_u[contentEnd + 5] == u'>' || _u[contentEnd + 5] == u' '))
            break;
    }
    // The next opening can lie inside this record's own tag, in an attribute value for example;
    // the record's end then comes before its content starts.
    if (contentEnd < contentStart)
        return Found::Missing;
    const std::u16string open = u"<" + std::u16string(name) + u">";
    const std::u16string close = u"</" + std::u16string(name) + u">";
    const std::size_t element = FindMarkup(open, contentStart, contentEnd);
    if (element == std::u16string_view::npos)
    {
        // An empty span at the end of the content: the place where a new element can be inserted.
        place = {contentEnd, contentEnd, false};
        return Found::Field;
    }
    // The element's whole content, CDATA sections and child elements included.
    const std::size_t begin = element + open.size();
    const std::size_t end = FindMarkup(close, begin, contentEnd);
    if (end == std::u16string_view::npos)
        return Found::Missing;
    place = {begin, end, true};
    return Found::Field;
}

std::size_t XMLRowScanner::NextOpening(std::size_t from, std::size_t& contentStart,
                                       bool& empty) const
{
    const std::size_t n = _u.Size();
    for (std::size_t at = _u.Find(u"<ROW", from, n); at != std::u16string_view::npos;
         at = _u.Find(u"<ROW", at + 1, n))
    {
        if (at + 4 < n && _u[at + 4] == u'>')
        {
            contentStart = at + 5, empty = false;
            return at;
        }
        if (_u.Holds(at + 4, u"/>"))
        {
            contentStart = at + 6, empty = true;
            return at;
        }
        if (at + 4 < n && _u[at + 4] == u' ')
        {
            const std::size_t close = _u.Find(u">", at + 4, n);
            contentStart = close == std::u16string_view::npos ? n : close + 1;
            // A tag that is never closed counts as empty, with its content start at the end of the
            // text.
            empty = close == std::u16string_view::npos || _u[close - 1] == u'/';
            return at;
        }
    }
    return std::u16string_view::npos;
}

bool XMLRowScanner::Hidden(std::size_t at) const
{
    // This is the first span that starts after at, so only the one before it can hold at; a span's
    // end is no longer part of it.
    const auto after =
        std::upper_bound(_hidden.begin(), _hidden.end(), at,
                         [](std::size_t pos, const std::pair<std::size_t, std::size_t>& span)
                         { return pos < span.first; });
    return after != _hidden.begin() && at < std::prev(after)->second;
}

std::size_t XMLRowScanner::FindMarkup(std::u16string_view text, std::size_t from,
                                      std::size_t to) const
{
    for (std::size_t at = _u.Find(text, from, to); at != std::u16string_view::npos;
         at = _u.Find(text, at + 1, to))
        if (!Hidden(at))
            return at;
    return std::u16string_view::npos;
}

} // namespace FileUpdate
