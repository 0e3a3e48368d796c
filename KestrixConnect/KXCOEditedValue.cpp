#include "KXCOEditedValue.h"

#include <algorithm>
#include <array>
#include <utility>

namespace KXCOEditedValue
{
namespace
{

// The value markers of the SQL back ends' record text (KXCOText::EscapeValue) and the
// characters they stand for.
constexpr std::array<std::pair<std::u16string_view, char16_t>, 3> kMarkers = {
    {{u"<br>", u'\r'}, {u"<tb>", u'\t'}, {u"<sr>", u'\n'}}};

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

} // namespace

KeptEnds KeptEndsOf(std::u16string_view text, const std::vector<PieceEnd>& pieces,
                    std::u16string_view edited)
{
    std::size_t prefix = 0;
    while (prefix < text.size() && prefix < edited.size() && text[prefix] == edited[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < text.size() - prefix && suffix < edited.size() - prefix &&
           text[text.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    // Kept only in whole pieces: back to the last piece boundary inside the shared start, on to
    // the first inside the shared end (the value's start is a boundary too).
    const std::size_t endStart = text.size() - suffix;
    PieceEnd before, after{pieces.empty() ? 0 : pieces.back().raw, text.size()};
    if (endStart == 0)
        after = PieceEnd{};
    for (const PieceEnd& piece : pieces)
    {
        if (piece.text <= prefix)
            before = piece;
        if (piece.text >= endStart && endStart > 0)
        {
            after = piece;
            break;
        }
    }
    KeptEnds kept;
    kept.rawBefore = before.raw;
    kept.typedFrom = before.text;
    kept.rawAfter = after.raw;
    kept.typedTo = edited.size() - (text.size() - after.text);
    return kept;
}

std::u16string RawValueOfEdit(std::u16string_view raw, std::u16string_view edited, bool lf)
{
    std::u16string text;
    std::vector<PieceEnd> pieces;
    pieces.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        if (const std::u16string_view marker = MarkerOf(raw[i], lf); !marker.empty())
            text += marker;
        else
            text += raw[i];
        pieces.push_back({i + 1, text.size()});
    }
    const KeptEnds kept = KeptEndsOf(text, pieces, edited);
    std::u16string value(raw.substr(0, kept.rawBefore));
    const std::u16string_view typed = edited.substr(kept.typedFrom, kept.typedTo - kept.typedFrom);
    const std::u16string_view lineEnd = LineEndOf(raw);
    for (std::size_t i = 0; i < typed.size();)
    {
        // A line break goes in the value's own line end.
        if (typed.substr(i).starts_with(u"<br>"))
        {
            value += lineEnd;
            i += 4;
            continue;
        }
        bool marker = false;
        for (const auto& [spelled, stands] : kMarkers)
            if (typed.substr(i).starts_with(spelled) && !MarkerOf(stands, lf).empty() &&
                raw.find(stands) != std::u16string_view::npos)
            {
                value += stands;
                i += spelled.size();
                marker = true;
                break;
            }
        if (!marker)
            value += typed[i++];
    }
    value += raw.substr(kept.rawAfter);
    return value;
}

} // namespace KXCOEditedValue
