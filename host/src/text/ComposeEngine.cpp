/*
 * Flows a story's lines, inline objects and tables through a chain of frames and composes again
 * only where a change can reach. Compose has FirstDamagedFrame compare the new input with the
 * stored one, keeps the frames before the damage and starts a Pass behind them. The Pass hands the
 * story position, the page of the last content and the table state on from frame to frame, so
 * frames must be composed in order. Before each later frame Compose tests whether the old result
 * would follow unchanged, and if so takes over the rest with shifted indices.
 */
#include "text/ComposeEngine.h"

#include "text/ComposeParagraph.h"
#include "text/ComposeTable.h"

#include <algorithm>

namespace kx {

namespace {

// A line fits when its band ends this close below the column's bottom.
constexpr double kFitTolerance = 0.001;

struct ColumnBox {
    double left = 0, top = 0, width = 0, bottom = 0;
};

// With a width of 300, no insets, two columns and a gutter of 12, each column is (300 - 12) / 2 =
// 144 wide and the second starts at 156.
std::vector<ColumnBox> ColumnsOf(const ComposeFrameShape& frame)
{
    const int32 count = std::clamp(frame.columns, 1, 100);
    const double gutter = std::max(frame.gutter, 0.0);
    const double inner = frame.width - frame.insetLeft - frame.insetRight;
    const double width = (inner - gutter * (count - 1)) / count;
    std::vector<ColumnBox> columns;
    for (int32 c = 0; c < count; ++c)
        columns.push_back({frame.insetLeft + c * (width + gutter), frame.insetTop, width, frame.height - frame.insetBottom});
    return columns;
}

void Justify(std::vector<ComposedLine>& lines, std::size_t first, const ColumnBox& column, int32 justification)
{
    const std::size_t count = lines.size() - first;
    if (count == 0 || justification <= 0)
        return;
    const ComposedLine& last = lines.back();
    const double extra = column.bottom - (last.top + last.height);
    if (extra <= 0)
        return;
    for (std::size_t i = first; i < lines.size(); ++i) {
        double shift = 0;
        // With 20 points left and three lines, 1 moves all by 10, 2 moves all by 20, and a larger
        // value moves them by 0, 10 and 20. A single line has no gaps to widen and then stays at
        // the top.
        if (justification == 1)
            shift = extra / 2;
        else if (justification == 2)
            shift = extra;
        else if (count > 1)
            shift = extra * static_cast<double>(i - first) / static_cast<double>(count - 1);
        lines[i].top += shift;
        lines[i].baseline += shift;
    }
}

// The pass over the frames from one frame on.
class Pass {
public:
    Pass(const ComposeText& text, const std::vector<ComposeFrameShape>& shapes)
        : m_text(text), m_shapes(shapes), m_tables(text)
    {
    }
    ComposeTableFlow& Tables() { return m_tables; }

    // Composes frame `index` starting at `position` after content on page `previousPage`.
    ComposedFrame ComposeFrame(std::size_t index, int32& position, int32& previousPage)
    {
        const ComposeFrameShape& shape = m_shapes[index];
        ComposedFrame frame;
        frame.key = shape.key;
        frame.textStart = position;
        // Recorded before placing lines changes it: Compose compares it before reusing this frame
        // and resumes from it when the frame is empty.
        frame.previousPage = previousPage;
        const int32 length = m_text.Length();
        bool frameUsed = false;
        const auto columns = ColumnsOf(shape);
        for (std::size_t c = 0; c < columns.size() && position < length; ++c) {
            const ColumnBox& column = columns[c];
            const std::size_t firstLine = frame.lines.size();
            double y = column.top;
            bool nextFrame = false;
            while (position < length) {
                if (m_text.IsParagraphStart(position)) {
                    const ComposeParagraphStart start = m_text.StartRequirement(position);
                    // Leaves only the inner loop, so the paragraph is tried again in the next
                    // column. In a column without lines it goes in at once; otherwise it would
                    // never be placed.
                    if (start == ComposeParagraphStart::NextColumn && frame.lines.size() > firstLine)
                        break;
                    // After content on page 3, a page break passes over frames of page 3 and stops
                    // at one of page 4. A previousPage of -1 means that nothing came before, so
                    // the paragraph stays here. For a frame break, an unused frame already is the
                    // next one.
                    if ((start == ComposeParagraphStart::NextFrame && frameUsed) ||
                        (start == ComposeParagraphStart::NextPage && previousPage >= 0 && shape.page <= previousPage)) {
                        nextFrame = true;
                        break;
                    }
                }
                if (shape.maxLines > 0 && static_cast<int32>(frame.lines.size()) >= shape.maxLines) {
                    nextFrame = true;
                    break;
                }
                // The position stays on the anchor until Place returns true, so the next column or
                // frame calls it again for the same table.
                if (const ComposeTable* table = m_tables.TableAt(position)) {
                    if (!m_tables.Place(*table, static_cast<int32>(c), column.left, column.width, y, column.bottom, frame))
                        break;
                    position += 1, previousPage = shape.page, frameUsed = true;
                    continue;
                }
                // A line is at least as high as its first character's measures: when these
                // alone do not fit, no line does, and the paragraph is not laid out for it.
                double firstLeading = 0, firstInlineHeight = 0;
                m_text.LineMeasures(position, position + 1, firstLeading, firstInlineHeight);
                if (y + std::max(firstLeading, firstInlineHeight) > column.bottom + kFitTolerance)
                    break;
                const ComposeLineInfo& info = LineAt(position, column.width);
                double leading = 0, inlineHeight = 0;
                m_text.LineMeasures(info.textStart, info.textStart + info.span, leading, inlineHeight);
                const double height = std::max(leading, inlineHeight);
                if (y + height > column.bottom + kFitTolerance || column.width <= 0)
                    break;
                ComposedLine line;
                line.textStart = info.textStart;
                line.span = info.span;
                line.column = static_cast<int32>(c);
                line.top = y;
                line.height = height;
                // With a height of 14.4 and a descent of 3 the baseline is 11.4 below the top. A
                // 50 point object in that line makes the height 50 and the baseline 50, not 47, so
                // that the object stays inside the band.
                line.baseline = y + std::max(height - info.descent, inlineHeight);
                line.columnLeft = column.left;
                line.columnWidth = column.width;
                line.originX = column.left + info.logicalX;
                line.width = info.width;
                line.layout = m_lines.layout;
                line.layoutLine = info.layoutLine;
                PlaceInlines(frame, line);
                frame.lines.push_back(std::move(line));
                y += height;
                position += info.span;
                previousPage = shape.page;
                frameUsed = true;
            }
            // Justify moves lines only: in a column that also holds a table, they would slide away
            // from it.
            if (!HasTableInColumn(frame, static_cast<int32>(c)))
                Justify(frame.lines, firstLine, column, shape.verticalJustification);
            if (nextFrame)
                break;
        }
        // Waits until the columns are justified, since the top depends on the final baseline;
        // PlaceInlines leaves it at 0.
        for (ComposedInline& object : frame.inlines)
            for (const ComposedLine& line : frame.lines)
                if (object.index >= line.textStart && object.index < line.textStart + line.span)
                    object.top = line.baseline - object.height;
        frame.textSpan = position - frame.textStart;
        return frame;
    }

private:
    // The line of the current paragraph layout that starts at `position`, laying out the
    // paragraph's rest anew when there is no such line at this width.
    const ComposeLineInfo& LineAt(int32 position, double width)
    {
        // The last layout serves while the width is exactly the same and the position lies in its
        // paragraph. A paragraph that goes on in a column of another width is laid out again from
        // its first unplaced character.
        if (m_lines.layout != nullptr && m_lines.width == width && position >= m_lines.start &&
            position <= m_lines.paragraphEnd) {
            while (m_cursor < m_lines.lines.size() && m_lines.lines[m_cursor].textStart < position)
                ++m_cursor;
            if (m_cursor < m_lines.lines.size() && m_lines.lines[m_cursor].textStart == position)
                return m_lines.lines[m_cursor];
        }
        // Lines already placed keep the former layout alive through their shared pointers.
        m_lines = LayOutParagraph(m_text, position, width);
        m_cursor = 0;
        return m_lines.lines.front();
    }

    void PlaceInlines(ComposedFrame& frame, const ComposedLine& line)
    {
        const auto& inlines = m_text.story->inlines;
        auto it = std::lower_bound(inlines.begin(), inlines.end(), line.textStart,
            [](const ComposeInline& object, int32 index) { return object.index < index; });
        for (; it != inlines.end() && it->index < line.textStart + line.span; ++it) {
            ComposedInline object;
            object.index = it->index;
            object.key = it->key;
            object.left = line.columnLeft + ComposeCharacterX(m_lines, it->index);
            object.width = it->width;
            object.height = it->height;
            frame.inlines.push_back(object);
        }
    }

    const ComposeText& m_text;
    const std::vector<ComposeFrameShape>& m_shapes;
    ComposeParagraphLines m_lines;
    std::size_t m_cursor = 0;
    ComposeTableFlow m_tables;
};

// Walks both tables side by side and compares styles, not run borders: one run of 10 equals two
// runs of 5 with the same style. The result is where the first differing stretch starts, at most
// `limit`.
template <class Style>
int32 FirstRunDifference(const ComposeRunTable<Style>& a, const ComposeRunTable<Style>& b, int32 limit)
{
    std::size_t i = 0, j = 0;
    int32 at = 0;
    while (at < limit && i < a.ends.size() && j < b.ends.size()) {
        if (!(*a.styles[i] == *b.styles[j]))
            return at;
        at = std::min(a.ends[i], b.ends[j]);
        if (a.ends[i] == at)
            ++i;
        if (b.ends[j] == at)
            ++j;
    }
    return std::min(at, limit);
}

// Length of the equal tail of two run tables over texts of lengths la and lb.
template <class Style>
int32 EqualRunTail(const ComposeRunTable<Style>& a, int32 la, const ComposeRunTable<Style>& b, int32 lb)
{
    auto i = static_cast<std::ptrdiff_t>(a.ends.size()) - 1, j = static_cast<std::ptrdiff_t>(b.ends.size()) - 1;
    int32 tail = 0;
    const int32 limit = std::min(la, lb);
    while (tail < limit && i >= 0 && j >= 0) {
        if (!(*a.styles[static_cast<std::size_t>(i)] == *b.styles[static_cast<std::size_t>(j)]))
            return tail;
        // With lengths 12 and 10 and runs starting at 7 and 6, the tails are 5 and 4: 4 characters
        // agree and only `b` steps back a run.
        const int32 ta = la - a.RunStart(static_cast<int32>(i)), tb = lb - b.RunStart(static_cast<int32>(j));
        tail = std::min(ta, tb);
        if (ta == tail)
            --i;
        if (tb == tail)
            --j;
    }
    return std::min(tail, limit);
}

} // namespace

// The old frames stay readable; the cleared flag puts the damage at frame 0 and bars reuse.
void StoryComposer::Invalidate()
{
    m_valid = false;
}

int32 StoryComposer::ShownLength() const
{
    int32 shown = 0;
    for (const ComposedFrame& frame : m_frames)
        if (frame.textSpan > 0)
            shown = frame.textStart + frame.textSpan;
    return shown;
}

// Returns the index of the first frame to compose, or the frame count when nothing differs.
// `delta` gets the change in length and `tailLength` the number of unchanged characters at the
// end.
int32 StoryComposer::FirstDamagedFrame(const ComposeStory& story, const std::vector<ComposeFrameShape>& frames,
    int32& delta, int32& tailLength) const
{
    const int32 newLength = static_cast<int32>(story.text.size());
    const int32 oldLength = static_cast<int32>(m_story.text.size());
    delta = newLength - oldLength;
    tailLength = 0;
    if (!m_valid)
        return 0;
    const ComposeText before(m_story), after(story);

    const int32 common = std::min(newLength, oldLength);
    // Turning abcd into abXcd gives changed 2, tail 2 and delta 1.
    int32 changed = static_cast<int32>(
        std::mismatch(story.text.begin(), story.text.begin() + common, m_story.text.begin()).first - story.text.begin());
    changed = std::min(changed, FirstRunDifference(after.chars, before.chars, changed));
    const int32 paragraphChange = FirstRunDifference(after.paras, before.paras, changed);
    // A paragraph attribute applies to the whole paragraph, so the damage goes back to its start.
    if (paragraphChange < changed)
        changed = after.ParagraphStart(paragraphChange);
    std::size_t same = 0;
    while (same < story.inlines.size() && same < m_story.inlines.size() && story.inlines[same] == m_story.inlines[same])
        ++same;
    if (same < story.inlines.size())
        changed = std::min(changed, story.inlines[same].index);
    if (same < m_story.inlines.size())
        changed = std::min(changed, m_story.inlines[same].index);

    int32 tail = static_cast<int32>(
        std::mismatch(story.text.rbegin(), story.text.rbegin() + common, m_story.text.rbegin()).first -
        story.text.rbegin());
    tail = std::min(tail, EqualRunTail(after.chars, newLength, before.chars, oldLength));
    tail = std::min(tail, EqualRunTail(after.paras, newLength, before.paras, oldLength));
    auto a = story.inlines.rbegin(), b = m_story.inlines.rbegin();
    for (; a != story.inlines.rend() && b != m_story.inlines.rend(); ++a, ++b)
        if (newLength - a->index != oldLength - b->index || a->width != b->width || a->height != b->height ||
            a->key != b->key)
            break;
    // The differing object itself is left out: at index 15 of 20 characters it limits the tail to
    // 4.
    if (a != story.inlines.rend())
        tail = std::min(tail, newLength - a->index - 1);
    if (b != m_story.inlines.rend())
        tail = std::min(tail, oldLength - b->index - 1);
    LimitDamageByTables(story, m_story, changed, tail);
    tailLength = std::max(tail, 0);

    int32 first = static_cast<int32>(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (i >= m_shapes.size() || !(frames[i] == m_shapes[i])) {
            first = static_cast<int32>(i);
            break;
        }
    if (frames.size() < m_shapes.size())
        first = std::min(first, static_cast<int32>(frames.size()));
    if (changed >= newLength && changed >= oldLength)
        return first;

    // The frame of the line before the changed line: a shortened word may move up to it.
    int32 damaged = 0;
    for (int32 f = static_cast<int32>(m_frames.size()) - 1; f >= 0; --f) {
        const auto& lines = m_frames[static_cast<std::size_t>(f)].lines;
        if (lines.empty() || lines.front().textStart > changed)
            continue;
        damaged = f;
        // If frames start at 0 and 40 and the line at 40 has 10 characters, a change at 42 damages
        // the first frame too, but one at 55 only the second.
        if (lines.front().textStart + lines.front().span > changed) {
            for (int32 g = f - 1; g >= 0; --g)
                if (!m_frames[static_cast<std::size_t>(g)].lines.empty()) {
                    damaged = g;
                    break;
                }
        }
        break;
    }
    return std::min(first, damaged);
}

void StoryComposer::Compose(ComposeStory story, std::vector<ComposeFrameShape> frames)
{
    int32 delta = 0, tail = 0;
    // Must run before m_story and m_shapes are replaced, as it compares with them.
    const int32 first = std::min(FirstDamagedFrame(story, frames, delta, tail), static_cast<int32>(frames.size()));
    const bool hadPass = m_valid;
    std::vector<ComposedFrame> old = std::move(m_frames);
    std::vector<ComposeFrameShape> oldShapes = std::move(m_shapes);
    m_story = std::move(story);
    m_shapes = std::move(frames);
    m_frames.assign(old.begin(), old.begin() + std::min<std::size_t>(static_cast<std::size_t>(first), old.size()));
    m_facts = PassFacts{first, 0, 0};
    m_valid = true;

    const ComposeText text(m_story);
    const int32 length = text.Length();
    // The first frame whose shape and later shapes are all unchanged may be taken over.
    std::size_t sameFrom = m_shapes.size();
    // If only the second of three shapes changed, this ends at 2. A different number of frames
    // leaves it at the end and so rules out reuse.
    while (sameFrom > 0 && sameFrom - 1 < oldShapes.size() && m_shapes.size() == oldShapes.size() &&
           m_shapes[sameFrom - 1] == oldShapes[sameFrom - 1])
        --sameFrom;

    int32 position = 0, previousPage = -1;
    if (!m_frames.empty()) {
        const ComposedFrame& last = m_frames.back();
        position = last.textStart + last.textSpan;
        // A frame without content passes on the page it was given.
        previousPage = last.lines.empty() && last.tables.empty() ? last.previousPage : m_shapes[m_frames.size() - 1].page;
    }
    Pass pass(text, m_shapes);
    if (!m_frames.empty())
        pass.Tables().Resume(m_frames.back());
    for (std::size_t f = m_frames.size(); f < m_shapes.size(); ++f) {
        // The old frame fits again only if it would start in the same state: at the same character
        // after the shift, inside the unchanged tail, and with the same previous page, on which
        // page breaks depend. Positions at a table are refused.
        if (hadPass && f > static_cast<std::size_t>(first) && f >= sameFrom && f < old.size() &&
            position == old[f].textStart + delta && position >= length - tail && previousPage == old[f].previousPage &&
            pass.Tables().TableAt(position) == nullptr) {
            const int32 paragraph = text.ParagraphStart(std::min(position, std::max(length - 1, 0)));
            // The character before the paragraph must be unchanged too, as it can be a break that
            // decides where the paragraph goes. With length 100 and tail 30, the paragraph must
            // start at 71 or later.
            if (paragraph == 0 || paragraph - 1 >= length - tail) {
                for (std::size_t g = f; g < old.size(); ++g) {
                    ComposedFrame frame = std::move(old[g]);
                    frame.textStart += delta;
                    for (ComposedLine& line : frame.lines) {
                        line.textStart += delta;
                        // The layout keeps the indices it was made with: a line moved from 50 to
                        // 53 asks it for 53 - 3 = 50. Shifts add up over passes.
                        line.textShift += delta;
                    }
                    for (ComposedInline& object : frame.inlines)
                        object.index += delta;
                    ShiftTables(frame, delta);
                    m_frames.push_back(std::move(frame));
                    ++m_facts.framesReused;
                }
                return;
            }
        }
        // Runs even when the text is used up, so that each shape gets a frame, if an empty one.
        m_frames.push_back(pass.ComposeFrame(f, position, previousPage));
        ++m_facts.framesComposed;
    }
}

} // namespace kx
