#include "KXSQLRecordForm.h"

#include "DorvelXMLEntities.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{

// The inline character codes in the order the merge's passes run (KXSQLCharacterCodes.cpp), each
// with its bit in a character's codes.
struct InlineCode
{
    std::u16string_view name;
    uint8 bit;
};
constexpr uint8 kItalic = 1, kBold = 2, kBoldItalic = 4, kSuper = 8, kSub = 16, kUnderline = 32;
constexpr std::array<InlineCode, 6> kInlineCodes = {{{u"i", kItalic},
                                                     {u"b", kBold},
                                                     {u"bi", kBoldItalic},
                                                     {u"sup", kSuper},
                                                     {u"sub", kSub},
                                                     {u"u", kUnderline}}};

// The value markers of a record entry and the characters they stand for (DecodeRecordValue).
constexpr std::array<std::pair<std::u16string_view, char16_t>, 3> kMarkers = {
    {{u"<br>", u'\r'}, {u"<sr>", u'\n'}, {u"<tb>", u'\t'}}};

constexpr std::u16string_view kParagraphCode = u"<pstyle:", kCharacterCode = u"<cstyle:",
                              kCharacterEnd = u"<end>";

// One character of an entry as the merge reads it, with the bytes of the entry it came from; kept
// small (places of 32 bits: entries of up to kLongestEntry units), as a value may have millions.
struct Unit
{
    uint32 rawStart = 0, rawEnd = 0;
    int32 code = -1;           // >= 0: part of that code, which the merge removes
    int32 characterStyle = -1; // the character style code whose run holds it
    char16_t c = 0;
    uint8 codes = 0; // the inline codes whose runs hold it
};
constexpr std::size_t kLongestEntry = UINT32_MAX - 1;

// A code the merge removes: its bytes, and for the inline and character style codes what it
// opens or closes and the code it pairs with.
struct Code
{
    enum Kind
    {
        kParagraphStyle,
        kInline,
        kStyleStart,
        kStyleEnd,
    };
    Kind kind = kParagraphStyle;
    std::size_t rawStart = 0, rawEnd = 0;
    uint8 bit = 0;      // kInline
    bool opens = false; // kInline
    int32 partner = -1;
    int32 characterStyle = -1; // kStyleStart, kStyleEnd: index into the names
};

struct ReadEntry
{
    std::vector<Unit> units;
    std::vector<Code> codes;
    std::vector<std::u16string> characterStyles;
    std::vector<std::size_t> shown; // the units the story shows, in order
    std::u16string Text() const
    {
        std::u16string text;
        for (const std::size_t u : shown)
            text += units[u].c;
        return text;
    }
};

// The units still shown while the codes are taken out, as the merge takes them out of the
// story: a list that drops a code's units in constant time (a value of many codes costs its
// length, not its length for each code).
class ShownUnits
{
public:
    static constexpr std::size_t kEnd = SIZE_MAX;

    explicit ShownUnits(std::size_t count) : m_next(count), m_prev(count)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            m_next[i] = i + 1 < count ? i + 1 : kEnd;
            m_prev[i] = i > 0 ? i - 1 : kEnd;
        }
        m_first = count > 0 ? 0 : kEnd;
    }
    std::size_t First() const { return m_first; }
    std::size_t Next(std::size_t at) const { return at == kEnd ? kEnd : m_next[at]; }
    std::size_t Prev(std::size_t at) const { return m_prev[at]; }
    std::size_t Advance(std::size_t at, std::size_t count) const
    {
        for (; count > 0 && at != kEnd; --count)
            at = m_next[at];
        return at;
    }
    // Takes [from, last] out (last shown after from).
    void Drop(std::size_t from, std::size_t last)
    {
        const std::size_t before = m_prev[from], after = m_next[last];
        (before == kEnd ? m_first : m_next[before]) = after;
        if (after != kEnd)
            m_prev[after] = before;
    }
    std::vector<std::size_t> Order() const
    {
        std::vector<std::size_t> order;
        for (std::size_t at = m_first; at != kEnd; at = m_next[at])
            order.push_back(at);
        return order;
    }

private:
    std::vector<std::size_t> m_next, m_prev;
    std::size_t m_first = kEnd;
};

bool Spells(const std::vector<Unit>& units, const ShownUnits& shown, std::size_t at,
            std::u16string_view text)
{
    for (const char16_t c : text)
    {
        if (at == ShownUnits::kEnd || units[at].c != c)
            return false;
        at = shown.Next(at);
    }
    return true;
}

// The first ">" shown from at on; kEnd when none.
std::size_t CloseOfCode(const std::vector<Unit>& units, const ShownUnits& shown, std::size_t at)
{
    while (at != ShownUnits::kEnd && units[at].c != u'>')
        at = shown.Next(at);
    return at;
}

// Takes the units [from, last] out as one code; answers its index.
int32 HideAsCode(ReadEntry& read, ShownUnits& shown, std::size_t from, std::size_t last, Code code)
{
    code.rawStart = read.units[from].rawStart;
    code.rawEnd = read.units[last].rawEnd;
    const int32 index = int32(read.codes.size());
    read.codes.push_back(code);
    for (std::size_t at = from;; at = shown.Next(at))
    {
        read.units[at].code = index;
        if (at == last)
            break;
    }
    shown.Drop(from, last);
    return index;
}

// The entry's characters with its entities decoded, each with the bytes it came from.
std::vector<Unit> EntitiesDecoded(std::u16string_view entry)
{
    std::vector<Unit> decoded;
    decoded.reserve(entry.size());
    for (std::size_t i = 0; i < entry.size();)
    {
        std::size_t end = i + 1;
        char16_t c = entry[i];
        if (c == u'&')
            for (const auto& entity : DorvelXMLEntities::kEntities)
            {
                const std::size_t semicolon = i + 1 + entity.name.size();
                if (semicolon >= entry.size() || entry[semicolon] != u';')
                    continue;
                bool same = true;
                for (std::size_t k = 0; k < entity.name.size() && same; ++k)
                    same = entry[i + 1 + k] == char16_t(entity.name[k]);
                if (same)
                {
                    c = char16_t(entity.character);
                    end = semicolon + 1;
                }
            }
        decoded.push_back(Unit{.rawStart = uint32(i), .rawEnd = uint32(end), .c = c});
        i = end;
    }
    return decoded;
}

// The decoded characters with the value markers read, each one character.
std::vector<Unit> MarkersRead(const std::vector<Unit>& decoded)
{
    std::vector<Unit> units;
    units.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size();)
    {
        bool marker = false;
        for (const auto& [text, stands] : kMarkers)
        {
            if (i + text.size() > decoded.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < text.size() && same; ++k)
                same = decoded[i + k].c == text[k];
            if (!same)
                continue;
            units.push_back(Unit{
                .rawStart = decoded[i].rawStart, .rawEnd = decoded[i + 3].rawEnd, .c = stands});
            i += text.size();
            marker = true;
            break;
        }
        if (!marker)
            units.push_back(decoded[i++]);
    }
    return units;
}

// The entry as the merge reads it: entities, then value markers (FindDataInRecord), then
// paragraph and character style codes (ReadParagraphStylesUnicode, ReadCharacterStylesUnicode),
// then the inline character code passes over the value alone.
ReadEntry Read(std::u16string_view entry)
{
    ReadEntry read;
    read.units = MarkersRead(EntitiesDecoded(entry));

    ShownUnits shown(read.units.size());
    for (std::size_t at = shown.First(); at != ShownUnits::kEnd;)
    {
        const std::size_t close =
            Spells(read.units, shown, at, kParagraphCode)
                ? CloseOfCode(read.units, shown, shown.Advance(at, kParagraphCode.size()))
                : ShownUnits::kEnd;
        if (close == ShownUnits::kEnd)
        {
            at = shown.Next(at);
            continue;
        }
        const std::size_t after = shown.Next(close);
        HideAsCode(read, shown, at, close, Code{Code::kParagraphStyle});
        at = after;
    }

    // Character style runs: the n-th start with the n-th end, as the merge applies them, by the
    // places in the text without these codes.
    std::vector<std::pair<std::size_t, int32>> starts, ends; // place, code
    std::size_t kept = 0;
    for (std::size_t at = shown.First(); at != ShownUnits::kEnd;)
    {
        if (Spells(read.units, shown, at, kCharacterCode))
            if (const std::size_t close =
                    CloseOfCode(read.units, shown, shown.Advance(at, kCharacterCode.size()));
                close != ShownUnits::kEnd)
            {
                std::u16string name;
                for (std::size_t k = shown.Advance(at, kCharacterCode.size()); k != close;
                     k = shown.Next(k))
                    name += read.units[k].c;
                Code code{Code::kStyleStart};
                code.characterStyle = int32(read.characterStyles.size());
                read.characterStyles.push_back(name);
                const std::size_t after = shown.Next(close);
                starts.emplace_back(kept, HideAsCode(read, shown, at, close, code));
                at = after;
                continue;
            }
        if (Spells(read.units, shown, at, kCharacterEnd))
        {
            const std::size_t last = shown.Advance(at, kCharacterEnd.size() - 1);
            const std::size_t after = shown.Next(last);
            ends.emplace_back(kept, HideAsCode(read, shown, at, last, Code{Code::kStyleEnd}));
            at = after;
            continue;
        }
        ++kept;
        at = shown.Next(at);
    }
    const std::vector<std::size_t> order =
        starts.empty() || ends.empty() ? std::vector<std::size_t>() : shown.Order();
    for (std::size_t n = 0; n < starts.size() && n < ends.size(); ++n)
    {
        Code& start = read.codes[std::size_t(starts[n].second)];
        Code& end = read.codes[std::size_t(ends[n].second)];
        start.partner = ends[n].second;
        end.partner = starts[n].second;
        end.characterStyle = start.characterStyle;
        if (read.characterStyles[std::size_t(start.characterStyle)].empty())
            continue;
        for (std::size_t k = starts[n].first; k < ends[n].first && k < order.size(); ++k)
            read.units[order[k]].characterStyle = start.characterStyle;
    }

    for (const InlineCode& inline_ : kInlineCodes)
    {
        const std::u16string open = u"<" + std::u16string(inline_.name) + u">";
        const std::u16string close = u"</" + std::u16string(inline_.name) + u">";
        for (std::size_t at = shown.First(); at != ShownUnits::kEnd;)
        {
            if (!Spells(read.units, shown, at, open))
            {
                at = shown.Next(at);
                continue;
            }
            const std::size_t runStart = shown.Advance(at, open.size());
            std::size_t closing = runStart;
            while (closing != ShownUnits::kEnd && !Spells(read.units, shown, closing, close))
                closing = shown.Next(closing);
            if (closing == ShownUnits::kEnd)
            {
                at = shown.Next(at);
                continue;
            }
            for (std::size_t k = runStart; k != closing; k = shown.Next(k))
                read.units[k].codes |= inline_.bit;
            const std::size_t before = shown.Prev(at);
            Code closed{Code::kInline};
            closed.bit = inline_.bit;
            const int32 closedIndex =
                HideAsCode(read, shown, closing, shown.Advance(closing, close.size() - 1), closed);
            Code opened = closed;
            opened.opens = true;
            opened.partner = closedIndex;
            read.codes[std::size_t(closedIndex)].partner =
                HideAsCode(read, shown, at, shown.Advance(at, open.size() - 1), opened);
            // On inside the run, as the merge's pass goes on from the character after the one
            // that now stands where the opening code stood.
            const std::size_t now = before == ShownUnits::kEnd ? shown.First() : shown.Next(before);
            at = shown.Next(now);
        }
    }
    read.shown = shown.Order();
    return read;
}

// What a character shows: its styles where no code of its own says otherwise (the base).
struct State
{
    uint8 codes = 0;
    std::u16string characterStyle;
    bool operator==(const State&) const = default;
};

State StateOf(const ReadEntry& read, std::size_t unit)
{
    const Unit& u = read.units[unit];
    return State{u.codes, u.characterStyle >= 0
                              ? read.characterStyles[std::size_t(u.characterStyle)]
                              : std::u16string()};
}

KXSQLShownStyle Render(const State& state, const KXSQLShownStyle& base)
{
    KXSQLShownStyle shown = base;
    // The passes run in kInlineCodes' order: the later code's style stands.
    if (state.codes & kBoldItalic)
        shown.fontStyle = u"Bold Italic";
    else if (state.codes & kBold)
        shown.fontStyle = u"Bold";
    else if (state.codes & kItalic)
        shown.fontStyle = u"Italic";
    if (state.codes & kSub)
        shown.position = 2;
    else if (state.codes & kSuper)
        shown.position = 1;
    if (state.codes & kUnderline)
        shown.underline = 1;
    if (!state.characterStyle.empty())
        shown.characterStyle = state.characterStyle;
    return shown;
}

// The page's styles of the characters no code styles: taken from the kept characters that no
// code of the kind holds.
KXSQLShownStyle BaseStyle(const ReadEntry& read, const std::vector<KXSQLShownStyle>& styles,
                          std::size_t prefix, std::size_t suffix)
{
    KXSQLShownStyle base;
    bool font = false, position = false, underline = false, characterStyle = false;
    const std::size_t shown = read.shown.size();
    const std::size_t offset = styles.size() - suffix; // the suffix's place in the page
    for (std::size_t i = 0; i < shown; ++i)
    {
        if (i >= prefix && i < shown - suffix)
            continue;
        const KXSQLShownStyle& page = styles[i < prefix ? i : offset + (i - (shown - suffix))];
        const Unit& u = read.units[read.shown[i]];
        if (!font && !(u.codes & (kItalic | kBold | kBoldItalic)))
            base.fontStyle = page.fontStyle, font = true;
        if (!position && !(u.codes & (kSuper | kSub)))
            base.position = page.position, position = true;
        if (!underline && !(u.codes & kUnderline))
            base.underline = page.underline, underline = true;
        if (!characterStyle && u.characterStyle < 0)
            base.characterStyle = page.characterStyle, characterStyle = true;
    }
    return base;
}

// The fewest codes that show style over base; nullopt when none do.
std::optional<State> PlainestState(const KXSQLShownStyle& style, const KXSQLShownStyle& base)
{
    State state;
    if (style.fontStyle != base.fontStyle)
    {
        if (style.fontStyle == u"Italic")
            state.codes |= kItalic;
        else if (style.fontStyle == u"Bold")
            state.codes |= kBold;
        else if (style.fontStyle == u"Bold Italic")
            state.codes |= kBoldItalic;
        else
            return std::nullopt;
    }
    if (style.position != base.position)
    {
        if (style.position == 1)
            state.codes |= kSuper;
        else if (style.position == 2)
            state.codes |= kSub;
        else
            return std::nullopt;
    }
    if (style.underline != base.underline)
    {
        if (style.underline != 1)
            return std::nullopt;
        state.codes |= kUnderline;
    }
    if (style.characterStyle != base.characterStyle)
    {
        if (style.characterStyle.empty())
            return std::nullopt;
        state.characterStyle = style.characterStyle;
    }
    if (Render(state, base) != style)
        return std::nullopt;
    return state;
}

// The inline codes and the character style run open at the end of entry[0, at), by the pairs of
// the entry as read (a code whose partner lies beyond).
State OpenBefore(const ReadEntry& read, std::size_t at)
{
    State open;
    for (const Code& code : read.codes)
    {
        if (code.rawEnd > at || code.partner < 0)
            continue;
        const Code& partner = read.codes[std::size_t(code.partner)];
        if (partner.rawEnd <= at)
            continue;
        if (code.kind == Code::kInline && code.opens)
            open.codes |= code.bit;
        else if (code.kind == Code::kStyleStart)
            open.characterStyle = read.characterStyles[std::size_t(code.characterStyle)];
    }
    return open;
}

// The inline codes and the character style run that entry[from, end) closes without opening.
State OpenAfter(const ReadEntry& read, std::size_t from)
{
    State open;
    for (const Code& code : read.codes)
    {
        if (code.rawStart < from || code.partner < 0)
            continue;
        const Code& partner = read.codes[std::size_t(code.partner)];
        if (partner.rawStart >= from)
            continue;
        if (code.kind == Code::kInline && !code.opens)
            open.codes |= code.bit;
        else if (code.kind == Code::kStyleEnd)
            open.characterStyle = read.characterStyles[std::size_t(code.characterStyle)];
    }
    return open;
}

std::u16string Transition(const State& from, const State& to)
{
    std::u16string codes;
    if (from.characterStyle != to.characterStyle && !from.characterStyle.empty())
        codes += kCharacterEnd;
    for (auto code = kInlineCodes.rbegin(); code != kInlineCodes.rend(); ++code)
        if ((from.codes & code->bit) && !(to.codes & code->bit))
            codes += u"</" + std::u16string(code->name) + u">";
    if (from.characterStyle != to.characterStyle && !to.characterStyle.empty())
        codes += std::u16string(kCharacterCode) + to.characterStyle + u">";
    for (const InlineCode& code : kInlineCodes)
        if (!(from.codes & code.bit) && (to.codes & code.bit))
            codes += u"<" + std::u16string(code.name) + u">";
    return codes;
}

// A character typed into the value as the entry writes it: its markers, and "&" as an entity
// where it would start one.
std::u16string Written(std::u16string_view edited, std::size_t at, std::u16string_view entry)
{
    const char16_t c = edited[at];
    if (c == u'\r')
        return u"<br>";
    if (c == u'\t')
        return u"<tb>";
    if (c == u'\n')
        return entry.find(u"<sr>") != std::u16string_view::npos ? u"<sr>" : u"\n";
    if (c == u'&')
        for (const auto& entity : DorvelXMLEntities::kEntities)
        {
            const std::size_t semicolon = at + 1 + entity.name.size();
            if (semicolon < edited.size() && edited[semicolon] == u';' &&
                std::equal(entity.name.begin(), entity.name.end(),
                           edited.begin() + std::ptrdiff_t(at + 1)))
                return u"&amp;";
        }
    return std::u16string(1, c);
}

// Whether the entry holds line feeds of its own (raw, or as "<sr>"), which a typed one joins.
bool HoldsLineFeeds(std::u16string_view entry)
{
    return entry.find(u'\n') != std::u16string_view::npos ||
           entry.find(u"<sr>") != std::u16string_view::npos;
}

// The places in entry[from, to) where a code begins or ends: where a cut keeps or drops codes.
std::vector<std::size_t> CutsBetween(const ReadEntry& read, std::size_t from, std::size_t to)
{
    std::vector<std::size_t> cuts{from, to};
    for (const Code& code : read.codes)
        if (code.kind != Code::kParagraphStyle && code.rawStart >= from && code.rawEnd <= to)
        {
            cuts.push_back(code.rawStart);
            cuts.push_back(code.rawEnd);
        }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

bool Shows(std::u16string_view candidate, std::u16string_view edited,
           const std::vector<KXSQLShownStyle>& styles, const KXSQLShownStyle& base)
{
    if (candidate.size() > kLongestEntry)
        return false;
    const ReadEntry read = Read(candidate);
    if (read.shown.size() != edited.size())
        return false;
    for (std::size_t i = 0; i < edited.size(); ++i)
        if (read.units[read.shown[i]].c != edited[i] ||
            Render(StateOf(read, read.shown[i]), base) != styles[i])
            return false;
    return true;
}

} // namespace

KXSQLSharedEnds SharedEnds(std::u16string_view before, std::u16string_view after)
{
    KXSQLSharedEnds shared;
    while (shared.start < before.size() && shared.start < after.size() &&
           before[shared.start] == after[shared.start])
        ++shared.start;
    while (shared.end < before.size() - shared.start && shared.end < after.size() - shared.start &&
           before[before.size() - 1 - shared.end] == after[after.size() - 1 - shared.end])
        ++shared.end;
    return shared;
}

std::optional<std::u16string> ValueInRecordForm(std::u16string_view entry,
                                                std::u16string_view shownBefore,
                                                std::u16string_view edited,
                                                const std::vector<KXSQLShownStyle>& styles)
{
    if (styles.size() != edited.size() || entry.size() > kLongestEntry ||
        edited.size() > kLongestEntry)
        return std::nullopt;
    // A forced line break (LF) typed into a value whose lines end otherwise is a line end of the
    // value's own, as its source can hold no other: a line end with the others' bytes.
    std::u16string lineEnds;
    if (edited.find(u'\n') != std::u16string_view::npos && !HoldsLineFeeds(entry))
    {
        lineEnds = std::u16string(edited);
        std::replace(lineEnds.begin(), lineEnds.end(), u'\n', u'\r');
        edited = lineEnds;
    }
    const ReadEntry read = Read(entry);
    const std::u16string old = read.Text();
    // Codes that pair with text outside the value: the page shows what the entry alone does not.
    if (old != shownBefore)
        return std::nullopt;
    const KXSQLSharedEnds shared = SharedEnds(old, edited);
    std::size_t prefix = shared.start, suffix = shared.end;
    // A kept character the user styled otherwise is part of the edit; where the shared start
    // ends before it, the shared end reaches as far as the text allows again (never past a
    // character restyled), so that what follows keeps its bytes.
    KXSQLShownStyle base;
    std::size_t suffixLimit = old.size();
    for (bool kept = false; !kept;)
    {
        base = BaseStyle(read, styles, prefix, suffix);
        kept = true;
        for (std::size_t i = 0; i < prefix; ++i)
            if (Render(StateOf(read, read.shown[i]), base) != styles[i])
            {
                prefix = i;
                kept = false;
                break;
            }
        while (!kept && suffix < suffixLimit && suffix < old.size() - prefix &&
               suffix < edited.size() - prefix &&
               old[old.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
            ++suffix;
        for (std::size_t i = 0; i < suffix && kept; ++i)
        {
            const std::size_t at = old.size() - 1 - i;
            if (Render(StateOf(read, read.shown[at]), base) != styles[edited.size() - 1 - i])
            {
                suffix = suffixLimit = i;
                kept = false;
            }
        }
    }
    const std::size_t oldEnd = old.size() - suffix, end = edited.size() - suffix;

    // What each typed character shows, as codes: those of the character before it, after it or
    // of the first one it replaced when they show the same, else the fewest that do.
    std::vector<State> typed;
    for (std::size_t j = prefix; j < end; ++j)
    {
        const char16_t c = edited[j];
        if (c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1 || c == 0xFEFF)
            return std::nullopt;
        std::vector<State> likely;
        if (!typed.empty())
            likely.push_back(typed.back());
        else if (prefix > 0)
            likely.push_back(StateOf(read, read.shown[prefix - 1]));
        if (suffix > 0)
            likely.push_back(StateOf(read, read.shown[oldEnd]));
        if (prefix < oldEnd)
            likely.push_back(StateOf(read, read.shown[prefix]));
        const auto same =
            std::find_if(likely.begin(), likely.end(),
                         [&](const State& state) { return Render(state, base) == styles[j]; });
        if (same != likely.end())
        {
            typed.push_back(*same);
            continue;
        }
        const std::optional<State> plainest = PlainestState(styles[j], base);
        if (!plainest)
            return std::nullopt;
        typed.push_back(*plainest);
    }

    // The bytes kept before and after the edit end at a character or at a code next to it.
    const std::size_t before = prefix > 0 ? read.units[read.shown[prefix - 1]].rawEnd : 0;
    const std::size_t firstReplaced =
        prefix < old.size() ? read.units[read.shown[prefix]].rawStart : entry.size();
    const std::size_t lastReplaced = oldEnd > 0 ? read.units[read.shown[oldEnd - 1]].rawEnd : 0;
    const std::size_t after = suffix > 0 ? read.units[read.shown[oldEnd]].rawStart : entry.size();
    std::optional<std::u16string> best;
    for (const std::size_t cutBefore : CutsBetween(read, before, firstReplaced))
        for (const std::size_t cutAfter :
             CutsBetween(read, std::max(lastReplaced, cutBefore), after))
        {
            if (cutAfter < cutBefore)
                continue;
            std::u16string middle;
            // A paragraph's style code stays with its paragraph.
            for (const Code& code : read.codes)
                if (code.kind == Code::kParagraphStyle && code.rawStart >= cutBefore &&
                    code.rawEnd <= cutAfter)
                    middle += entry.substr(code.rawStart, code.rawEnd - code.rawStart);
            State open = OpenBefore(read, cutBefore);
            for (std::size_t j = prefix; j < end; ++j)
            {
                middle += Transition(open, typed[j - prefix]);
                open = typed[j - prefix];
                middle += Written(edited, j, entry);
            }
            middle += Transition(open, OpenAfter(read, cutAfter));
            std::u16string candidate(entry.substr(0, cutBefore));
            candidate += middle;
            candidate += entry.substr(cutAfter);
            if ((!best || candidate.size() < best->size()) &&
                Shows(candidate, edited, styles, base))
                best = std::move(candidate);
        }
    return best;
}

KXSQLShownEntry ShownOfEntry(std::u16string_view entry)
{
    const ReadEntry read = Read(entry);
    KXSQLShownEntry shown{read.Text(), {}};
    for (const std::size_t unit : read.shown)
        shown.styles.push_back(Render(StateOf(read, unit), KXSQLShownStyle{}));
    return shown;
}
