#include "text/ComposeParagraph.h"

#include "base/Utf16.h"
#include "text/ComposeFonts.h"

#include <algorithm>

#include <glib.h>

namespace kx {

namespace {

// Superscript and subscript: the size and the shift of the baseline, in parts of the size.
constexpr double kPositionSizeScale = 0.583;
constexpr double kPositionShift = 0.333;

int PangoUnits(double points)
{
    return static_cast<int>(points * PANGO_SCALE + (points < 0 ? -0.5 : 0.5));
}

// Pango seeks a line's break from the start of the word that overflows it, so a word running over
// many lines costs time quadratic in its length (a field of a megabyte without a space stalls for
// minutes). Past this many characters a word gets a zero-width space after each further character:
// it still breaks where a line is full, and each break is found near the line's end.
constexpr int32 kLongWord = 256;

// A paragraph is laid out in pieces of at most this many characters (far more than a frame
// shows): the last line of a piece that stops short of the paragraph's end is left out, and the
// composer lays out the rest anew from its start when it gets there. So the time and memory of a
// layout do not grow with a paragraph of megabytes of which a frame shows a few lines.
constexpr int32 kLayoutPiece = 32768;

bool EndsWord(uint32 c)
{
    return g_unichar_isspace(c) || c == 0x200B || c == '-';
}

// The UTF-8 the layout gets for the units [start, end); control characters that are no line
// break or tab take no room.
std::string LayoutText(const std::u16string& text, int32 start, int32 end, std::vector<int32>& byteOfUnit)
{
    std::string utf8;
    utf8.reserve(static_cast<std::size_t>(end - start) + 8);
    byteOfUnit.assign(static_cast<std::size_t>(end - start) + 1, 0);
    const char16_t* base = text.data();
    const char16_t* limit = base + end;
    int32 wordLength = 0;
    for (int32 i = start; i < end;) {
        byteOfUnit[static_cast<std::size_t>(i - start)] = static_cast<int32>(utf8.size());
        const char16_t* p = base + i;
        const std::size_t units = utf16::unitsAt(p, limit);
        uint32 c = utf16::decodeAt(p, limit);
        if (units == 1 && utf16::isSurrogate(static_cast<char16_t>(c)))
            c = 0xFFFD;
        else if ((c < 0x20 && c != kComposeTab && c != kComposeForcedLineBreak) || c == 0x7F)
            c = 0x200B;
        if (units == 2)
            byteOfUnit[static_cast<std::size_t>(i - start + 1)] = static_cast<int32>(utf8.size());
        utf16::appendUtf8(c, utf8);
        i += static_cast<int32>(units);
        wordLength = EndsWord(c) ? 0 : wordLength + 1;
        if (wordLength > kLongWord)
            utf16::appendUtf8(0x200B, utf8);
    }
    byteOfUnit.back() = static_cast<int32>(utf8.size());
    return utf8;
}

int32 UnitOfByte(const std::vector<int32>& byteOfUnit, int32 byte)
{
    return static_cast<int32>(std::lower_bound(byteOfUnit.begin(), byteOfUnit.end(), byte) - byteOfUnit.begin());
}

void Insert(PangoAttrList* list, PangoAttribute* attribute, int32 startByte, int32 endByte)
{
    attribute->start_index = static_cast<guint>(startByte);
    attribute->end_index = static_cast<guint>(endByte);
    pango_attr_list_insert(list, attribute);
}

void AddStyleAttributes(PangoAttrList* list, const ComposeCharStyle& style, int32 startByte, int32 endByte)
{
    const bool shifted = style.position != ComposePosition::Normal;
    const double size = shifted ? style.pointSize * kPositionSizeScale : style.pointSize;
    PangoFontDescription* description = ComposeFontDescription(style.family, style.style, size);
    Insert(list, pango_attr_font_desc_new(description), startByte, endByte);
    pango_font_description_free(description);
    if (style.tracking != 0)
        Insert(list, pango_attr_letter_spacing_new(PangoUnits(style.tracking / 1000.0 * style.pointSize)), startByte,
            endByte);
    double rise = style.baselineShift;
    if (shifted)
        rise += style.position == ComposePosition::Superscript ? style.pointSize * kPositionShift
                                                               : -style.pointSize * kPositionShift;
    if (rise != 0)
        Insert(list, pango_attr_rise_new(PangoUnits(rise)), startByte, endByte);
    if (style.underline)
        Insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), startByte, endByte);
}

} // namespace

template <class Style>
void ComposeRunTable<Style>::Build(const std::vector<ComposeRun<Style>>& runs, int32 length)
{
    ends.clear();
    styles.clear();
    int32 at = 0;
    for (const ComposeRun<Style>& run : runs) {
        const int32 start = std::max(run.start, at);
        const int32 end = std::min(run.start + std::max(run.length, 0), length);
        if (end <= start)
            continue;
        if (start > at) {
            ends.push_back(start);
            styles.push_back(&fallback);
        }
        ends.push_back(end);
        styles.push_back(&run.style);
        at = end;
    }
    if (at < length) {
        ends.push_back(length);
        styles.push_back(&fallback);
    }
}

template <class Style> int32 ComposeRunTable<Style>::RunAt(int32 index) const
{
    const auto it = std::upper_bound(ends.begin(), ends.end(), index);
    return it == ends.end() ? (ends.empty() ? -1 : static_cast<int32>(ends.size()) - 1)
                            : static_cast<int32>(it - ends.begin());
}

template struct ComposeRunTable<ComposeCharStyle>;
template struct ComposeRunTable<ComposeParaStyle>;

ComposeText::ComposeText(const ComposeStory& s) : story(&s)
{
    chars.Build(s.charRuns, Length());
    paras.Build(s.paraRuns, Length());
}

int32 ComposeText::ParagraphEnd(int32 index) const
{
    const auto& text = story->text;
    const auto it = std::find_if(text.begin() + index, text.end(), EndsParagraph);
    return it == text.end() ? Length() - 1 : static_cast<int32>(it - text.begin());
}

int32 ComposeText::ParagraphStart(int32 index) const
{
    while (index > 0 && !EndsParagraph(story->text[static_cast<std::size_t>(index - 1)]))
        --index;
    return index;
}

ComposeParagraphStart ComposeText::StartRequirement(int32 index) const
{
    ComposeParagraphStart start = paras.At(index).start;
    if (index > 0) {
        ComposeParagraphStart broken = ComposeParagraphStart::Anywhere;
        switch (story->text[static_cast<std::size_t>(index - 1)]) {
        case kComposeColumnBreak: broken = ComposeParagraphStart::NextColumn; break;
        case kComposeFrameBreak: broken = ComposeParagraphStart::NextFrame; break;
        case kComposePageBreak: broken = ComposeParagraphStart::NextPage; break;
        default: break;
        }
        start = std::max(start, broken);
    }
    return start;
}

void ComposeText::LineMeasures(int32 start, int32 end, double& leading, double& inlineHeight) const
{
    leading = 0;
    inlineHeight = 0;
    for (int32 run = chars.RunAt(start); run >= 0 && run < static_cast<int32>(chars.ends.size()); ++run) {
        if (chars.RunStart(run) >= end)
            break;
        leading = std::max(leading, chars.styles[static_cast<std::size_t>(run)]->Leading());
    }
    const auto& inlines = story->inlines;
    auto it = std::lower_bound(inlines.begin(), inlines.end(), start,
        [](const ComposeInline& object, int32 index) { return object.index < index; });
    for (; it != inlines.end() && it->index < end; ++it)
        inlineHeight = std::max(inlineHeight, it->height);
}

ComposeParagraphLines LayOutParagraph(const ComposeText& text, int32 start, double width)
{
    ComposeParagraphLines result;
    result.start = start;
    result.paragraphEnd = text.ParagraphEnd(start);
    result.width = width;
    int32 end = result.paragraphEnd;
    const bool piece = end - start > kLayoutPiece;
    if (piece) {
        end = start + kLayoutPiece;
        if (utf16::isSurrogate(text.story->text[static_cast<std::size_t>(end - 1)])
            && text.story->text[static_cast<std::size_t>(end - 1)] < 0xDC00)
            --end; // a pair stays whole
    }
    const std::string utf8 = LayoutText(text.story->text, start, end, result.byteOfUnit);

    PangoLayout* layout = pango_layout_new(ComposeContext());
    result.layout = std::make_shared<const ComposeParagraphLayout>(layout, start, result.byteOfUnit);
    const ComposeCharStyle& first = text.chars.At(start);
    PangoFontDescription* description = ComposeFontDescription(first.family, first.style, first.pointSize);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout, std::max(PangoUnits(width), 1));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_auto_dir(layout, FALSE);
    const ComposeParaStyle& paragraph = text.paras.At(start);
    switch (paragraph.alignment) {
    case ComposeAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case ComposeAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case ComposeAlignment::Justify: pango_layout_set_justify(layout, TRUE); break;
    case ComposeAlignment::Left: break;
    }

    PangoAttrList* attributes = pango_attr_list_new();
    const auto byteAt = [&](int32 index) { return result.byteOfUnit[static_cast<std::size_t>(index - start)]; };
    for (int32 run = text.chars.RunAt(start); run >= 0 && run < static_cast<int32>(text.chars.ends.size()); ++run) {
        const int32 runStart = std::max(text.chars.RunStart(run), start);
        const int32 runEnd = std::min(text.chars.ends[static_cast<std::size_t>(run)], end);
        if (runStart >= end)
            break;
        if (runEnd > runStart)
            AddStyleAttributes(attributes, *text.chars.styles[static_cast<std::size_t>(run)], byteAt(runStart),
                byteAt(runEnd));
    }
    const auto& inlines = text.story->inlines;
    for (auto it = std::lower_bound(inlines.begin(), inlines.end(), start,
             [](const ComposeInline& object, int32 index) { return object.index < index; });
         it != inlines.end() && it->index < end; ++it) {
        if (text.story->text[static_cast<std::size_t>(it->index)] != kComposeInlineAnchor)
            continue;
        PangoRectangle box{0, -PangoUnits(it->height), PangoUnits(it->width), PangoUnits(it->height)};
        Insert(attributes, pango_attr_shape_new(&box, &box), byteAt(it->index), byteAt(it->index + 1));
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));

    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int32 lineIndex = 0;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(iter);
        ComposeLineInfo info;
        info.textStart = start + UnitOfByte(result.byteOfUnit, line->start_index);
        info.layoutLine = lineIndex++;
        info.logicalX = static_cast<double>(logical.x) / PANGO_SCALE;
        info.width = static_cast<double>(logical.width) / PANGO_SCALE;
        info.descent = static_cast<double>(logical.y + logical.height - baseline) / PANGO_SCALE;
        result.lines.push_back(info);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    // Each line runs to the next line's start; the last one takes the paragraph's end character,
    // except a table anchor after text: the table stands below the line. The last line of a
    // piece may have been broken by the piece's end: the next layout starts there (unless it is
    // the piece's only line).
    int32 pieceEnd = -1;
    if (piece && result.lines.size() > 1) {
        pieceEnd = result.lines.back().textStart;
        result.lines.pop_back();
    }
    const bool tableFollows = !piece && end >= 0 && end < text.Length()
                              && text.story->text[static_cast<std::size_t>(end)] == kComposeTableAnchor
                              && result.lines.back().textStart < end;
    const int32 lastNext = piece ? (pieceEnd >= 0 ? pieceEnd : end) : end + (tableFollows ? 0 : 1);
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
        const int32 next = i + 1 < result.lines.size() ? result.lines[i + 1].textStart : lastNext;
        result.lines[i].span = std::max(next - result.lines[i].textStart, 0);
    }
    return result;
}

double ComposeCharacterX(const ComposeParagraphLines& lines, int32 index)
{
    const int32 offset = index - lines.start;
    if (offset < 0 || offset >= static_cast<int32>(lines.byteOfUnit.size()))
        return 0;
    PangoRectangle box;
    pango_layout_index_to_pos(lines.layout->Layout(), lines.byteOfUnit[static_cast<std::size_t>(offset)], &box);
    return static_cast<double>(box.x) / PANGO_SCALE;
}

} // namespace kx
