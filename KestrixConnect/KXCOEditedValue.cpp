#include "KXCOEditedValue.h"

#include "DorvelXMLEntities.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace KXCOEditedValue
{
namespace
{

// The value markers of the SQL back ends' record text (KXCOText::EscapeValue) and the
// characters they stand for.
constexpr std::array<std::pair<std::u16string_view, char16_t>, 3> kMarkers = {
    {{u"<br>", u'\r'}, {u"<tb>", u'\t'}, {u"<sr>", u'\n'}}};
constexpr std::u16string_view kBreak = u"<br>";

// The codes the merge reads as one (Quillmark's KXSQLCharacterCodes.cpp and KXSQLRecordForm.cpp):
// a character style run's end and the inline codes; the paragraph and character style codes run
// from these beginnings to their ">".
constexpr std::array<std::u16string_view, 13> kCodes = {
    {u"<end>", u"<i>", u"</i>", u"<b>", u"</b>", u"<bi>", u"</bi>", u"<sup>", u"</sup>", u"<sub>",
     u"</sub>", u"<u>", u"</u>"}};
constexpr std::array<std::u16string_view, 2> kStyleCodes = {{u"<pstyle:", u"<cstyle:"}};

// Myers' greedy algorithm ("An O(ND) Difference Algorithm and Its Variations", 1986) gives up
// past this many units typed and deleted: such an edit is compared by its marks alone
// (SharedMarks), and past as many of those taken as typed whole.
constexpr int kMostDifferences = 512;

std::u16string_view MarkerOf(char16_t c, bool lf)
{
    for (const auto& [marker, stands] : kMarkers)
        if (c == stands && (lf || c != u'\n'))
            return marker;
    return {};
}

// The line end a value holds (the first it holds: CR LF, LF, CR, or "<br>" as text); a CR, the
// character the record text's "<br>" stands for, where it holds none.
std::u16string_view LineEndOf(std::u16string_view raw)
{
    const std::size_t at = raw.find_first_of(u"\r\n"), text = raw.find(u"<br>");
    if (text < at)
        return u"<br>";
    if (at == std::u16string_view::npos)
        return u"\r";
    if (raw.substr(at).starts_with(u"\r\n"))
        return u"\r\n";
    return raw.substr(at, 1);
}

// The end of the unit of record text that begins at `at`, as the merge reads it: a marker, a
// code, an entity, or a character (a surrogate pair whole).
std::size_t UnitEnd(std::u16string_view text, std::size_t at)
{
    const std::u16string_view rest = text.substr(at);
    for (const auto& [marker, stands] : kMarkers)
        if (rest.starts_with(marker))
            return at + marker.size();
    for (const std::u16string_view code : kCodes)
        if (rest.starts_with(code))
            return at + code.size();
    for (const std::u16string_view code : kStyleCodes)
        if (rest.starts_with(code))
            if (const std::size_t close = rest.find_first_of(u"<>", code.size());
                close != std::u16string_view::npos && rest[close] == u'>')
                return at + close + 1;
    if (rest[0] == u'&')
        for (const auto& entity : DorvelXMLEntities::kEntities)
            if (rest.size() > entity.name.size() + 1 && rest[entity.name.size() + 1] == u';' &&
                std::equal(entity.name.begin(), entity.name.end(), rest.begin() + 1))
                return at + entity.name.size() + 2;
    if (rest[0] >= 0xD800 && rest[0] < 0xDC00 && rest.size() > 1 && rest[1] >= 0xDC00 &&
        rest[1] < 0xE000)
        return at + 2;
    return at + 1;
}

bool IsLineFeed(std::u16string_view unit)
{
    return unit == u"\n" || unit == u"<sr>";
}

// A unit of the value's record text, where it stands there and in the raw value.
struct TextUnit
{
    PieceEnd from, to;
};

// The units of text, each of whole pieces (a unit that ends inside a piece runs on to its end).
std::vector<TextUnit> TextUnits(std::u16string_view text, const std::vector<PieceEnd>& pieces)
{
    std::vector<TextUnit> units;
    std::size_t piece = 0;
    for (PieceEnd from; from.text < text.size() && piece < pieces.size();)
    {
        const std::size_t end = UnitEnd(text, from.text);
        while (piece < pieces.size() && pieces[piece].text < end)
            ++piece;
        if (piece == pieces.size())
            break;
        const PieceEnd to = pieces[piece++];
        units.push_back({from, to});
        from = to;
    }
    return units;
}

struct Span
{
    std::size_t from = 0, to = 0;
};

std::vector<Span> Units(std::u16string_view text)
{
    std::vector<Span> units;
    for (std::size_t at = 0; at < text.size(); at = units.back().to)
        units.push_back({at, UnitEnd(text, at)});
    return units;
}

using Places = std::vector<std::pair<std::size_t, std::size_t>>;

// The places of the units a and b share in order, by the fewest units deleted and typed; nullopt
// past kMostDifferences.
template <typename Unit>
std::optional<Places> Shared(const std::vector<Unit>& a, const std::vector<Unit>& b)
{
    Places shared;
    const int n = int(a.size()), m = int(b.size());
    if (n == 0 || m == 0)
        return shared;
    const int most = std::min(n + m, kMostDifferences);
    const int offset = most + 1;
    // v[offset + k]: how far on the diagonal k the path of d differences reaches (x); trace[d]:
    // v's [-d, d] before round d, to go back along the path found.
    std::vector<int> v(std::size_t(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= most; ++d)
    {
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
        for (int k = -d; k <= d; k += 2)
        {
            const bool down = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
            int x = down ? v[offset + k + 1] : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[std::size_t(x)] == b[std::size_t(y)])
                ++x, ++y;
            v[offset + k] = x;
            if (x < n || y < m)
                continue;
            for (int e = d; e > 0; --e)
            {
                const std::vector<int>& before = trace[std::size_t(e)];
                const int at = x - y;
                const bool fromAbove =
                    at == -e || (at != e && before[std::size_t(at - 1 + e)] <
                                                before[std::size_t(at + 1 + e)]);
                const int previous = fromAbove ? at + 1 : at - 1;
                const int previousX = before[std::size_t(previous + e)];
                const int previousY = previousX - previous;
                for (; x > previousX && y > previousY; --x, --y)
                    shared.emplace_back(std::size_t(x - 1), std::size_t(y - 1));
                x = previousX;
                y = previousY;
            }
            for (; x > 0 && y > 0; --x, --y)
                shared.emplace_back(std::size_t(x - 1), std::size_t(y - 1));
            std::reverse(shared.begin(), shared.end());
            return shared;
        }
    }
    return std::nullopt;
}

// A unit that is written otherwise than it reads where it is typed (a marker, a code, an entity,
// a line end, a TAB), with the units beside it: what an edit of many differences is compared by.
using Mark = std::array<std::u16string_view, 3>;

std::vector<Mark> MarksOf(const std::vector<std::u16string_view>& units,
                          std::vector<std::size_t>& places)
{
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].size() > 1 || units[i][0] < u' ')
        {
            marks.push_back({i > 0 ? units[i - 1] : std::u16string_view(), units[i],
                             i + 1 < units.size() ? units[i + 1] : std::u16string_view()});
            places.push_back(i);
        }
    return marks;
}

// The places of the marks a and b share, beside the same units, in order: for an edit of more
// differences than Shared follows, so that the line ends and markers between its parts keep their
// bytes (the text between them is taken as typed); nullopt past kMostDifferences of those too.
std::optional<Places> SharedMarks(const std::vector<std::u16string_view>& a,
                                  const std::vector<std::u16string_view>& b)
{
    std::vector<std::size_t> placesA, placesB;
    const std::vector<Mark> marksA = MarksOf(a, placesA), marksB = MarksOf(b, placesB);
    std::optional<Places> shared = Shared(marksA, marksB);
    if (shared)
        for (auto& [i, j] : *shared)
            i = placesA[i], j = placesB[j];
    return shared;
}

// Line breaks typed between a "<br>" and the line feed right after it are typed before the
// "<br>": where a and b (each a unit's record text by its place) share a "<br>" followed by a
// line feed, and b has more "<br>" right after its own, the shared one is the last of them. A CR
// LF pair is one unit already; this keeps a break typed after a "<br>" the value holds as text,
// before its LF, in the value's own line end, where written between the two it would have to be
// a CR LF so as not to join the LF.
template <typename UnitOfA, typename UnitOfB>
void BreaksBeforePairs(UnitOfA a, UnitOfB b, Places& shared)
{
    for (std::size_t m = 0; m + 1 < shared.size(); ++m)
    {
        auto& [i, j] = shared[m];
        const auto [nextI, nextJ] = shared[m + 1];
        if (a(i) != kBreak || nextI != i + 1 || !IsLineFeed(a(nextI)) || nextJ == j + 1)
            continue;
        bool breaks = true;
        for (std::size_t k = j + 1; k < nextJ && breaks; ++k)
            breaks = b(k) == kBreak;
        if (breaks)
            j = nextJ - 1;
    }
}

// The parts of an edit from the units both share, kept parts that follow each other as one.
std::vector<EditPart> PartsOf(const std::vector<TextUnit>& units, const std::vector<Span>& typed,
                              const Places& shared, std::size_t rawEnd, std::size_t editedEnd)
{
    const auto rawAt = [&](std::size_t u) { return u < units.size() ? units[u].from.raw : rawEnd; };
    const auto editedAt = [&](std::size_t v) { return v < typed.size() ? typed[v].from : editedEnd; };
    std::vector<EditPart> parts;
    std::size_t ua = 0, va = 0;
    const auto replaced = [&](std::size_t ub, std::size_t vb)
    {
        if (ua < ub || va < vb)
            parts.push_back({true, rawAt(ua), rawAt(ub), editedAt(va), editedAt(vb)});
    };
    for (const auto& [i, j] : shared)
    {
        replaced(i, j);
        const EditPart kept{false, units[i].from.raw, units[i].to.raw, typed[j].from, typed[j].to};
        if (!parts.empty() && !parts.back().typed)
            parts.back().rawTo = kept.rawTo, parts.back().editedTo = kept.editedTo;
        else
            parts.push_back(kept);
        ua = i + 1;
        va = j + 1;
    }
    replaced(units.size(), typed.size());
    return parts;
}

} // namespace

std::vector<EditPart> EditPartsOf(std::u16string_view text, const std::vector<PieceEnd>& pieces,
                                  std::u16string_view edited)
{
    const std::size_t rawEnd = pieces.empty() ? 0 : pieces.back().raw;
    const std::vector<TextUnit> units = TextUnits(text, pieces);
    // Pieces that do not cover the text say nothing of what is kept.
    if ((units.empty() ? 0 : units.back().to.text) != text.size() ||
        (units.empty() ? 0 : units.back().to.raw) != rawEnd)
        return {EditPart{true, 0, rawEnd, 0, edited.size()}};
    const std::vector<Span> typed = Units(edited);
    // Each unit's record text by its place, of the value and of the edit.
    const auto a = [&](std::size_t i)
    { return text.substr(units[i].from.text, units[i].to.text - units[i].from.text); };
    const auto b = [&](std::size_t j)
    { return edited.substr(typed[j].from, typed[j].to - typed[j].from); };

    // The shared start and end first, then what the middles share.
    std::size_t start = 0, end = 0;
    while (start < units.size() && start < typed.size() && a(start) == b(start))
        ++start;
    while (end < units.size() - start && end < typed.size() - start &&
           a(units.size() - 1 - end) == b(typed.size() - 1 - end))
        ++end;
    Places shared;
    for (std::size_t i = 0; i < start; ++i)
        shared.emplace_back(i, i);
    std::vector<std::u16string_view> middleA, middleB;
    for (std::size_t i = start; i < units.size() - end; ++i)
        middleA.push_back(a(i));
    for (std::size_t j = start; j < typed.size() - end; ++j)
        middleB.push_back(b(j));
    std::optional<Places> middle = Shared(middleA, middleB);
    if (!middle)
        middle = SharedMarks(middleA, middleB);
    if (middle)
        for (const auto& [i, j] : *middle)
            shared.emplace_back(start + i, start + j);
    for (std::size_t k = 0; k < end; ++k)
        shared.emplace_back(units.size() - end + k, typed.size() - end + k);

    BreaksBeforePairs(a, b, shared);
    return PartsOf(units, typed, shared, rawEnd, edited.size());
}

std::u16string TypedInSourceForm(std::u16string_view typed, std::u16string_view lineEnd,
                                 std::u16string_view rawCharacters, char16_t before,
                                 char16_t after)
{
    // Each unit as written; a line break's form waits for its neighbours.
    struct Written
    {
        std::u16string text;
        bool lineBreak = false;
    };
    const auto raw = [&](std::u16string_view unit) -> std::u16string
    {
        for (const auto& [marker, stands] : kMarkers)
            if (unit == marker && stands != u'\r' &&
                rawCharacters.find(stands) != std::u16string_view::npos)
                return std::u16string(1, stands);
        return std::u16string(unit);
    };
    std::vector<Written> written;
    for (std::size_t at = 0; at < typed.size();)
    {
        const std::size_t end = UnitEnd(typed, at);
        const std::u16string_view unit = typed.substr(at, end - at);
        at = end;
        if (unit == kBreak && !lineEnd.empty())
            written.push_back({std::u16string(lineEnd), true});
        else
            written.push_back({raw(unit), false});
    }
    std::u16string out;
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        std::u16string text = std::move(written[i].text);
        if (written[i].lineBreak)
        {
            // A CR before an LF is one line end: a break there is written CR LF, so that it
            // stays a break of its own.
            const char16_t left = out.empty() ? before : out.back();
            const char16_t right = i + 1 < written.size() ? written[i + 1].text.front() : after;
            if ((left == u'\r' && text.front() == u'\n') || (text.back() == u'\r' && right == u'\n'))
                text = u"\r\n";
        }
        out += text;
    }
    return out;
}

std::u16string RawValueOfEdit(std::u16string_view raw, std::u16string_view edited, bool lf)
{
    std::u16string text;
    std::vector<PieceEnd> pieces;
    pieces.reserve(raw.size());
    std::u16string rawCharacters;
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
        {
            // A CR LF pair is one line end, one piece (KXCOText::EscapeValue).
            text += kBreak;
            pieces.push_back({++i + 1, text.size()});
            continue;
        }
        if (const std::u16string_view marker = MarkerOf(raw[i], lf); !marker.empty())
        {
            text += marker;
            if (raw[i] != u'\r' && rawCharacters.find(raw[i]) == std::u16string::npos)
                rawCharacters += raw[i];
        }
        else
            text += raw[i];
        pieces.push_back({i + 1, text.size()});
    }
    const std::u16string_view lineEnd = LineEndOf(raw);
    std::u16string value;
    // A CR and an LF that the edit brings together would read as one line end: the LF goes as a
    // line break of the value's own, so that both stay breaks.
    const auto append = [&](std::u16string written)
    {
        if (!written.empty() && written.front() == u'\n' && !value.empty() && value.back() == u'\r')
            written.replace(0, 1,
                            TypedInSourceForm(kBreak, lineEnd, rawCharacters, u'\r',
                                              written.size() > 1 ? written[1] : u'\0'));
        value += written;
    };
    for (const EditPart& part : EditPartsOf(text, pieces, edited))
    {
        if (!part.typed)
        {
            append(std::u16string(raw.substr(part.rawFrom, part.rawTo - part.rawFrom)));
            continue;
        }
        append(TypedInSourceForm(edited.substr(part.editedFrom, part.editedTo - part.editedFrom),
                                 lineEnd, rawCharacters,
                                 part.rawFrom > 0 ? raw[part.rawFrom - 1] : u'\0',
                                 part.rawTo < raw.size() ? raw[part.rawTo] : u'\0'));
    }
    return value;
}

} // namespace KXCOEditedValue
