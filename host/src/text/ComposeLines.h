#pragma once
// The composed lines of a story (host internal): where each line stands in its frame, which
// characters it shows, and the Pango layout that shaped it.
//
// Drawing text with exactly the layout that composition measured (line breaks, overset and
// glyph positions then agree between the composer and the page):
//
//   for (const ComposedLine& line : frame.lines) {            // frame: a ComposedFrame
//       cairo_move_to(cr, innerLeft + line.originX, innerTop + line.baseline);
//       pango_cairo_show_layout_line(cr, line.PangoLine());
//   }
//
// where innerLeft, innerTop is the frame's inner top left corner in the cairo user space (the
// frame's inner bounds transformed like the frame), in points. Colour is the caller's (cairo
// source); underline comes with the layout. Inline objects are page items of their own and are
// not drawn by the line: ComposedFrame::inlines says where each one stands. A layout may be
// shared by several lines and frames; the shared pointer keeps it alive while any line holds it.

#include "BaseTypes.h"

#include <pango/pango.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kx {

// One paragraph (or the rest of one) laid out by Pango at one column width; owns the layout.
// With the text map it also finds a story index in the layout's UTF-8 text.
class ComposeParagraphLayout {
public:
    explicit ComposeParagraphLayout(PangoLayout* layout) : m_layout(layout) {}
    // `byteOfUnit`: the layout's UTF-8 offset of each UTF-16 unit from story index `textStart`,
    // one more for the end of the layout's text.
    ComposeParagraphLayout(PangoLayout* layout, int32 textStart, std::vector<int32> byteOfUnit)
        : m_layout(layout), m_textStart(textStart), m_byteOfUnit(std::move(byteOfUnit))
    {
    }
    ~ComposeParagraphLayout()
    {
        if (m_layout != nullptr)
            g_object_unref(m_layout);
    }
    ComposeParagraphLayout(const ComposeParagraphLayout&) = delete;
    ComposeParagraphLayout& operator=(const ComposeParagraphLayout&) = delete;

    PangoLayout* Layout() const { return m_layout; }
    // The layout's byte offset of story index `index`, held within the layout's text (0 without
    // a text map).
    int32 ByteOf(int32 index) const
    {
        if (m_byteOfUnit.empty())
            return 0;
        const std::size_t offset = static_cast<std::size_t>(std::clamp<int64>(
            int64(index) - m_textStart, 0, static_cast<int64>(m_byteOfUnit.size()) - 1));
        return m_byteOfUnit[offset];
    }

private:
    PangoLayout* m_layout;
    int32 m_textStart = 0;
    std::vector<int32> m_byteOfUnit;
};

// A composed line. Coordinates are points in the frame's inner coordinates (0, 0 is the
// frame's top left corner), y growing downwards.
struct ComposedLine {
    int32 textStart = 0; // index of the line's first character in the story
    int32 span = 0;      // characters of the line, the paragraph or break character included
    int32 column = 0;    // column of the frame, from 0
    double top = 0;      // top of the band the line takes
    double height = 0;   // the band's height: the largest leading of its text, or a taller inline object
    double baseline = 0;
    double columnLeft = 0;
    double columnWidth = 0;
    double originX = 0;  // where the line's glyph origin stands (column left + alignment offset)
    double width = 0;    // the width of the line's text
    std::shared_ptr<const ComposeParagraphLayout> layout;
    int32 layoutLine = 0; // index of the line in `layout`
    int32 textShift = 0;  // how far the story's text moved since the layout was made (reused lines)

    // The Pango line to draw at (originX, baseline); borrowed from the layout.
    PangoLayoutLine* PangoLine() const { return pango_layout_get_line_readonly(layout->Layout(), layoutLine); }
    // Where the character at story index `index` starts on this line (its leading edge), in the
    // frame's inner coordinates; indices outside the line give the nearer end of the line.
    double CharacterX(int32 index) const
    {
        if (layout == nullptr)
            return originX;
        const int32 clamped = std::clamp(index, textStart, textStart + span);
        int x = 0;
        pango_layout_line_index_to_x(PangoLine(), ByteOf(clamped), FALSE, &x);
        return originX + static_cast<double>(x) / PANGO_SCALE;
    }
    // The layout's byte offset of story index `index` (0 without a layout).
    int32 ByteOf(int32 index) const { return layout != nullptr ? layout->ByteOf(index - textShift) : 0; }
};

// Where an inline object stands: its box, its bottom on the line's baseline.
struct ComposedInline {
    int32 index = 0; // the anchor character's index in the story
    uint64 key = 0;  // the inline object's identity (ComposeInline::key)
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The part of a table that one frame column shows: its header rows, the body rows that fit, its
// footer rows. Coordinates as for lines; cell lines are ComposedLines whose textStart counts
// in the cell's text.
struct ComposedTableCell {
    int32 column = 0;
    double left = 0;
    double width = 0;
    std::vector<ComposedLine> lines;
};

struct ComposedTableRow {
    int32 row = 0; // row of the table model, from 0
    double top = 0;
    double height = 0; // the tallest cell's text plus the cell insets
    std::vector<ComposedTableCell> cells;
};

struct ComposedTable {
    int32 index = 0;  // the anchor character's index in the story
    int32 column = 0; // column of the frame
    double left = 0, top = 0, width = 0, height = 0;
    double strokeWeight = 0;
    std::vector<ComposedTableRow> rows;
    int32 nextRow = 0;     // the first body row left for the next column (composer state)
    bool finished = false; // the table's last body row is here
};

struct ComposedFrame {
    uint64 key = 0;
    int32 textStart = 0; // the first character the frame shows (where its text would start when empty)
    int32 textSpan = 0;  // characters shown by the frame
    std::vector<ComposedLine> lines; // column by column, top to bottom
    std::vector<ComposedInline> inlines;
    std::vector<ComposedTable> tables;
    int32 previousPage = -1; // page of the last line before this frame (-1: none); composer state
};

} // namespace kx
