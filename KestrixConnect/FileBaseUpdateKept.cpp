#include "FileBaseUpdateKept.h"

#include "DorvelTableDecoder.h"
#include "DorvelTableText.h"
#include "DorvelXMLEntities.h"
#include "FileBaseUpdateSplices.h"
#include "KXCOEditedValue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace FileUpdate
{
namespace
{

// A piece of a field: where it ends (in units from the field's start) and what it reads as.
struct Piece
{
    std::size_t rawEnd;
    std::u16string text;
};

// The bytes of the well-formed UTF-8 sequence at p (Unicode's table of well-formed byte
// sequences); 0 when none begins there.
std::size_t SequenceLength(const uint8_t* p, std::size_t available)
{
    const uint8_t lead = p[0];
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead == 0xE0)
        length = 3, low = 0xA0;
    else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
        length = 3;
    else if (lead == 0xED)
        length = 3, high = 0x9F;
    else if (lead == 0xF0)
        length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        length = 4;
    else if (lead == 0xF4)
        length = 4, high = 0x8F;
    if (length == 0 || available < length || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    return length;
}

// The units [begin, end) decoded as the reader decodes the file (its coding, line ends as CR, a
// VT of 8-bit text as "<br>"), piece by piece: a character, or a line end.
std::optional<std::vector<Piece>> Decoded(const Units& u, std::size_t begin, std::size_t end)
{
    DorvelTable::TableDecoder decoder(u.bytes.substr(0, 4096), u.bytes.size());
    DorvelTable::UnitBuffer out;
    std::vector<uint32_t> lineStarts;
    const auto* bytes = reinterpret_cast<const uint8_t*>(u.bytes.data());
    std::vector<Piece> pieces;
    for (std::size_t at = begin; at < end;)
    {
        std::size_t n = 1;
        if (u[at] == u'\r' && at + 1 < end && u[at + 1] == u'\n')
            n = 2;
        else if (!u.Wide() && u[at] >= 0x80)
        {
            const std::size_t length = SequenceLength(bytes + u.ByteOffset(at), end - at);
            if (length == 0 && u.coding == Coding::MarkedUTF8)
                return std::nullopt; // the reader's U+FFFD stands for bytes it does not keep
            n = length == 0 ? 1 : length;
        }
        const std::size_t before = out.Size();
        decoder.Feed(bytes + u.ByteOffset(at), u.ByteOffset(at + n) - u.ByteOffset(at), true, out,
                     lineStarts);
        at += n;
        if (out.Size() == before)
            return std::nullopt; // a NUL that ends the text
        pieces.push_back({at - begin, std::u16string(out.Data() + before, out.Size() - before)});
    }
    return pieces;
}

constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 9> kXMLForms = {{
    // The markers an XML file may spell with "~" (CorrectMarkersInXML), then the entities.
    {u"~end~", u"<end>"},
    {u"~br~", u"<br>"},
    {u"~tb~", u"<tb>"},
    {u"~sr~", u"<sr>"},
    {u"&amp;", u"&"},
    {u"&lt;", u"<"},
    {u"&gt;", u">"},
    {u"&quot;", u"\""},
    {u"&apos;", u"'"},
}};

// Whether pieces from `at` on spell text, one piece a character.
bool Spells(const std::vector<Piece>& pieces, std::size_t at, std::u16string_view text)
{
    if (at + text.size() > pieces.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (pieces[at + k].text.size() != 1 || pieces[at + k].text[0] != text[k])
            return false;
    return true;
}

// A character reference spelt by the pieces from `at` on: its character and its pieces.
struct Reference
{
    char32_t code = 0;
    std::size_t pieces = 0;
};
std::optional<Reference> ReferenceAt(const std::vector<Piece>& pieces, std::size_t at)
{
    constexpr std::size_t kLongest = 12; // "&#x10FFFF;" and a few more
    std::u16string spelt;
    for (std::size_t k = at; k < pieces.size() && spelt.size() < kLongest; ++k)
    {
        if (pieces[k].text.size() != 1)
            break;
        spelt += pieces[k].text[0];
    }
    const auto [code, length] =
        DorvelXMLEntities::XMLCharacterReference(std::u16string_view(spelt), 0);
    if (length == 0)
        return std::nullopt;
    return Reference{code, length};
}

// An XML element's character reference at decoded[i], as the reader reads it
// (DorvelXMLEntities::DecodeTableText): a line end's and a TAB's as their marker, a CR's with the
// line end right after it (a raw one, "~br~" or an LF's reference) as one; i moves to its last
// piece. nullopt where none begins there.
std::optional<Piece> ReadReference(const std::vector<Piece>& decoded, std::size_t& i)
{
    const std::optional<Reference> reference = ReferenceAt(decoded, i);
    if (!reference)
        return std::nullopt;
    std::size_t last = i + reference->pieces - 1;
    std::u16string reads;
    if (reference->code == 0xD)
    {
        if (last + 1 < decoded.size() && decoded[last + 1].text == u"\r")
            last += 1;
        else if (Spells(decoded, last + 1, u"~br~"))
            last += 4;
        else if (const std::optional<Reference> next = ReferenceAt(decoded, last + 1);
                 next && next->code == 0xA)
            last += next->pieces;
    }
    if (reference->code == 0xD || reference->code == 0xA)
        reads = u"<br>";
    else if (reference->code == 0x9)
        reads = u"<tb>";
    else
        DorvelXMLEntities::AppendCodePoint(reads, reference->code);
    i = last;
    return Piece{decoded[last].rawEnd, std::move(reads)};
}

// The decoded pieces as the reader reads them into record text, in whole pieces; nullopt where
// these rules do not say what it reads (markup in an XML element, a style code in "~" form).
std::optional<std::vector<Piece>> Read(FieldForm form, const std::vector<Piece>& decoded)
{
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < decoded.size(); ++i)
    {
        Piece piece = decoded[i];
        if (form == FieldForm::Tab)
        {
            pieces.push_back(std::move(piece));
            continue;
        }
        if (form == FieldForm::XMLContent)
        {
            if (piece.text == u"~" &&
                (Spells(decoded, i + 1, u"pstyle:") || Spells(decoded, i + 1, u"cstyle:")))
                return std::nullopt;
            bool grouped = false;
            for (const auto& [spelled, reads] : kXMLForms)
                if (Spells(decoded, i, spelled))
                {
                    i += spelled.size() - 1;
                    pieces.push_back({decoded[i].rawEnd, std::u16string(reads)});
                    grouped = true;
                    break;
                }
            if (grouped)
                continue;
            if (std::optional<Piece> reference = ReadReference(decoded, i))
            {
                pieces.push_back(std::move(*reference));
                continue;
            }
        }
        if (form == FieldForm::Quoted && piece.text == u"\"" && i + 1 < decoded.size() &&
            decoded[i + 1].text == u"\"")
            piece.rawEnd = decoded[++i].rawEnd; // a doubled quote stands for one
        if (piece.text == u"\r")
        {
            if (form == FieldForm::Unquoted)
                return std::nullopt;
            piece.text = u"<br>";
        }
        else if (piece.text == u"\t")
            piece.text = u"<tb>";
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// The file's own line end (its first), for a line break typed into a field that holds none:
// CR LF where the file has no line end at all.
std::u16string FileLineEnd(const Units& units)
{
    for (std::size_t at = 0; at < units.Size(); ++at)
        if (const std::size_t length = units.LineEnd(at); length > 0)
        {
            std::u16string end;
            for (std::size_t k = 0; k < length; ++k)
                end += units[at + k];
            return end;
        }
    return u"\r\n";
}

} // namespace

std::optional<std::vector<Splice>> KeptFieldSplices(const Units& units, FieldForm form,
                                                    char16_t delimiter, std::size_t begin,
                                                    std::size_t end, std::u16string_view current,
                                                    std::u16string_view value)
{
    if (form == FieldForm::Quoted)
    {
        // Its quotes stay: the pieces are what lies between them.
        if (end < begin + 2 || units[begin] != u'"' || units[end - 1] != u'"')
            return std::nullopt;
        ++begin;
        --end;
    }
    if (form == FieldForm::XMLContent && units.Find(u"<", begin, end) != std::u16string_view::npos)
        return std::nullopt;
    const std::optional<std::vector<Piece>> decoded = Decoded(units, begin, end);
    if (!decoded)
        return std::nullopt;
    const std::optional<std::vector<Piece>> pieces = Read(form, *decoded);
    if (!pieces)
        return std::nullopt;
    std::u16string text, lineEnd;
    bool tab = false;
    std::vector<KXCOEditedValue::PieceEnd> ends;
    std::size_t rawStart = 0;
    for (const Piece& piece : *pieces)
    {
        text += piece.text;
        ends.push_back({piece.rawEnd, text.size()});
        // A raw line end (or VT), or an XML element's character reference of one.
        const char16_t first = units[begin + rawStart];
        const bool breaks =
            piece.text == u"<br>" && (first == u'\r' || first == u'\n' || first == u'\v' ||
                                      (form == FieldForm::XMLContent && first == u'&'));
        if (breaks && lineEnd.empty())
            for (std::size_t k = rawStart; k < piece.rawEnd; ++k)
                lineEnd += units[begin + k];
        tab = tab || (piece.text == u"<tb>" && units[begin + rawStart] == u'\t');
        rawStart = piece.rawEnd;
    }
    if (text != current)
        return std::nullopt;
    // A field that holds no line end takes the file's own where it can hold one raw; one whose
    // lines are "<br>" keeps to it.
    if (lineEnd.empty() && (form == FieldForm::Quoted || form == FieldForm::XMLContent) &&
        text.find(u"<br>") == std::u16string::npos)
        lineEnd = FileLineEnd(units);
    // Each part the edit typed in the form the field uses; what it kept stays as the field holds
    // it.
    std::vector<Splice> splices;
    const std::size_t length = end - begin;
    for (const KXCOEditedValue::EditPart& part : KXCOEditedValue::EditPartsOf(text, ends, value))
    {
        if (!part.typed)
            continue;
        std::u16string_view typed = value.substr(part.editedFrom, part.editedTo - part.editedFrom);
        std::size_t rawTo = part.rawTo;
        const char16_t before = part.rawFrom > 0 ? units[begin + part.rawFrom - 1] : u'\0';
        if (typed.empty() && before == u'\r' && rawTo < length && units[begin + rawTo] == u'\n')
        {
            // A CR and an LF that a deletion brings together read as one line end: the LF goes
            // as a line break of the field's own, so that both stay breaks.
            rawTo = std::upper_bound(ends.begin(), ends.end(), rawTo,
                                     [](std::size_t raw, const KXCOEditedValue::PieceEnd& piece)
                                     { return raw < piece.raw; })
                        ->raw;
            typed = u"<br>";
        }
        if (form == FieldForm::XMLContent && lineEnd.find(u'&') != std::u16string::npos)
        {
            // The field's line end is a character reference ("&#13;" and a raw line end): it
            // goes in after the escaping, which would take its "&" for text. Its neighbours need
            // no CR LF of their own: a reference's CR stays a line end of its own beside them.
            std::u16string written = XMLValue(
                KXCOEditedValue::TypedInSourceForm(typed, u"\n", tab ? u"\t" : u"", u'\0', u'\0'));
            std::u16string withLineEnds;
            for (const char16_t c : written)
                if (c == u'\n')
                    withLineEnds += lineEnd;
                else
                    withLineEnds += c;
            splices.push_back({begin + part.rawFrom, begin + rawTo, std::move(withLineEnds)});
            continue;
        }
        std::u16string written = KXCOEditedValue::TypedInSourceForm(
            typed, lineEnd, tab ? u"\t" : u"", before,
            rawTo < length ? units[begin + rawTo] : u'\0');
        switch (form)
        {
        case FieldForm::Tab:
            break;
        case FieldForm::Unquoted:
            // A line break typed where the field spells none is written between quotes, whole.
            if (written.find_first_of(std::u16string{delimiter, u'"', u'\r', u'\n'}) !=
                    std::u16string::npos ||
                (written.find(u"<br>") != std::u16string::npos &&
                 current.find(u"<br>") == std::u16string_view::npos))
                return std::nullopt;
            break;
        case FieldForm::Quoted:
            written = DelimitedValue(written, delimiter, true);
            written = written.substr(1, written.size() - 2);
            break;
        case FieldForm::XMLContent:
            written = XMLValue(written);
            break;
        }
        splices.push_back({begin + part.rawFrom, begin + rawTo, std::move(written)});
    }
    return splices;
}

void RecordSplices(const Units& units, char16_t delimiter, const std::vector<FieldSpan>& spans,
                   std::size_t recordEnd, std::u16string_view line,
                   const std::map<int, std::u16string>& values, std::vector<Splice>& splices)
{
    std::u16string tail; // the fields past the record's last, empty ones up to them
    for (const auto& [f, value] : values)
        if (std::size_t(f) <= spans.size())
        {
            const FieldSpan& span = spans[std::size_t(f) - 1];
            const FieldForm form = delimiter == u'\t' ? FieldForm::Tab
                                   : span.quoted       ? FieldForm::Quoted
                                                       : FieldForm::Unquoted;
            const std::u16string_view current = DorvelTable::TableField(line, f);
            const std::optional<std::vector<Splice>> kept =
                KeptFieldSplices(units, form, delimiter, span.begin, span.end, current, value);
            // A line break typed into a comma or semicolon table's field that holds none goes as
            // the file's own line end, the field between quotes.
            const bool breaks = delimiter != u'\t' &&
                                value.find(u"<br>") != std::u16string_view::npos &&
                                current.find(u"<br>") == std::u16string_view::npos;
            if (kept)
                splices.insert(splices.end(), kept->begin(), kept->end());
            else if (breaks)
                splices.push_back({span.begin, span.end,
                                   DelimitedValue(KXCOEditedValue::TypedInSourceForm(
                                                      value, FileLineEnd(units), u"", u'\0', u'\0'),
                                                  delimiter, true)});
            else
                splices.push_back(
                    {span.begin, span.end, DelimitedValue(value, delimiter, span.quoted)});
        }
    const int last = values.empty() ? 0 : values.rbegin()->first;
    for (int f = int(spans.size()) + 1; f <= last; ++f)
    {
        const auto value = values.find(f);
        tail += delimiter;
        if (value != values.end())
            tail += DelimitedValue(value->second, delimiter, false);
    }
    if (!tail.empty())
        splices.push_back({recordEnd, recordEnd, std::move(tail)});
}

} // namespace FileUpdate
