#pragma once
// What the composer composes (host internal): a story's UTF-16 text with its character and
// paragraph attribute runs and its inline objects, and the frames it flows through.
//
// The composer does not read the text model itself; the frame list turns a story into a
// ComposeStory, and tests build one directly. Two inputs compare equal field by field, which is
// how the composer finds the first damaged frame after an edit.

#include "BaseTypes.h"

#include <string>
#include <vector>

namespace kx {

// Characters with a meaning for composition.
inline constexpr char16_t kComposeParagraphEnd = 0x000D;   // ends a paragraph (also the story's last character)
inline constexpr char16_t kComposeForcedLineBreak = 0x000A; // a new line within the paragraph
inline constexpr char16_t kComposeTab = 0x0009;
inline constexpr char16_t kComposeColumnBreak = 0x001D; // ends the paragraph; the next starts in the next column
inline constexpr char16_t kComposeFrameBreak = 0x001C;  // ... in the next frame
inline constexpr char16_t kComposePageBreak = 0x0018;   // ... in the next frame on a later page
inline constexpr char16_t kComposeInlineAnchor = 0xFFFC; // an inline object stands here
inline constexpr char16_t kComposeTableAnchor = 0x0016;  // a table stands here, between the lines before and after it

enum class ComposePosition : int32 { Normal = 0, Superscript = 1, Subscript = 2 };
enum class ComposeAlignment : int32 { Left = 0, Center = 1, Right = 2, Justify = 3 };
enum class ComposeParagraphStart : int32 { Anywhere = 0, NextColumn = 1, NextFrame = 2, NextPage = 3 };

struct ComposeCharStyle {
    std::string family{"DejaVu Sans"}; // UTF-8; a family that is not installed falls back to DejaVu Sans
    std::string style{"Regular"};
    double pointSize = 12;
    double leading = -1; // points; a negative value is automatic leading, 1.2 x the point size
    double tracking = 0; // thousandths of an em, added after every character
    ComposePosition position = ComposePosition::Normal;
    double baselineShift = 0; // points, upwards
    bool underline = false;

    double Leading() const { return leading < 0 ? 1.2 * pointSize : leading; }
    bool operator==(const ComposeCharStyle&) const = default;
};

struct ComposeParaStyle {
    ComposeAlignment alignment = ComposeAlignment::Left;
    ComposeParagraphStart start = ComposeParagraphStart::Anywhere;
    bool operator==(const ComposeParaStyle&) const = default;
};

// A run of `length` characters from `start` sharing a style. Runs are sorted and do not
// overlap; characters that no run covers have the default style.
template <class Style> struct ComposeRun {
    int32 start = 0;
    int32 length = 0;
    Style style;
    bool operator==(const ComposeRun&) const = default;
};

// The object anchored at an inline-anchor character: it takes its width in the line and its
// height above the baseline, so a 50 pt object makes its line at least 50 pt high.
struct ComposeInline {
    int32 index = 0;
    double width = 0;
    double height = 0;
    uint64 key = 0; // the inline object's identity (its UID)
    bool operator==(const ComposeInline&) const = default;
};

// The table anchored at a kComposeTableAnchor character: rows of cells of plain text, header
// rows first and footer rows last. Cell text takes the style of the anchor character.
struct ComposeTable {
    int32 index = 0;
    int32 headerRows = 0;
    int32 footerRows = 0;
    std::vector<std::vector<std::u16string>> rows; // every row has the same number of cells
    std::vector<double> columnWidths; // points; empty: the frame column's width divided evenly
    double insetLeft = 4, insetTop = 4, insetRight = 4, insetBottom = 4; // of every cell
    double strokeWeight = 0.5; // cell rules, points
    bool operator==(const ComposeTable&) const = default;
};

struct ComposeStory {
    std::u16string text; // ends with the end-of-story character (kComposeParagraphEnd)
    std::vector<ComposeRun<ComposeCharStyle>> charRuns;
    std::vector<ComposeRun<ComposeParaStyle>> paraRuns;
    std::vector<ComposeInline> inlines; // sorted by index
    std::vector<ComposeTable> tables;   // sorted by index
};

// One frame of a thread, in the frame's inner coordinates (its top left corner is 0, 0).
struct ComposeFrameShape {
    uint64 key = 0;  // the frame's identity (its UID); frames are matched by key between passes
    int32 page = 0;  // ordinal of the frame's page in the document; a page break moves to a larger one
    double width = 0;
    double height = 0;
    int32 columns = 1;
    double gutter = 12;
    double insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    int32 verticalJustification = 0; // 0 top, 1 centre, 2 bottom, 3 justify
    int32 maxLines = 0;              // at most this many lines (text on a path: 1); 0 for no limit
    bool operator==(const ComposeFrameShape&) const = default;
};

} // namespace kx
