#pragma once
// Lays out (the rest of) one paragraph with Pango and measures its lines (host internal).

#include "text/ComposeInput.h"
#include "text/ComposeLines.h"

#include <memory>
#include <vector>

namespace kx {

// A story's runs made whole: sorted, covering every character, so the style of any index is
// found by a binary search.
template <class Style> struct ComposeRunTable {
    std::vector<int32> ends; // exclusive end of each run
    std::vector<const Style*> styles;
    Style fallback;

    void Build(const std::vector<ComposeRun<Style>>& runs, int32 length);
    int32 RunAt(int32 index) const;
    const Style& At(int32 index) const
    {
        const int32 run = RunAt(index);
        return run < 0 ? fallback : *styles[static_cast<std::size_t>(run)];
    }
    int32 RunStart(int32 run) const { return run == 0 ? 0 : ends[static_cast<std::size_t>(run - 1)]; }
};

// The prepared story of one pass.
struct ComposeText {
    const ComposeStory* story = nullptr;
    ComposeRunTable<ComposeCharStyle> chars;
    ComposeRunTable<ComposeParaStyle> paras;

    explicit ComposeText(const ComposeStory& s);
    int32 Length() const { return static_cast<int32>(story->text.size()); }
    static bool EndsParagraph(char16_t c)
    {
        return c == kComposeParagraphEnd || c == kComposeColumnBreak || c == kComposeFrameBreak ||
               c == kComposePageBreak || c == kComposeTableAnchor;
    }
    // Index of the character that ends the paragraph holding `index` (the last index at most).
    int32 ParagraphEnd(int32 index) const;
    // Index of the first character of the paragraph holding `index`.
    int32 ParagraphStart(int32 index) const;
    bool IsParagraphStart(int32 index) const
    {
        return index == 0 || EndsParagraph(story->text[static_cast<std::size_t>(index - 1)]);
    }
    // What the paragraph starting at `index` asks of its place: its own start attribute or the
    // break character before it, whichever moves further.
    ComposeParagraphStart StartRequirement(int32 index) const;
    // The largest leading and the tallest inline object among the characters [start, end).
    void LineMeasures(int32 start, int32 end, double& leading, double& inlineHeight) const;
};

// A line of a paragraph layout before it is placed.
struct ComposeLineInfo {
    int32 textStart = 0;
    int32 span = 0;
    int32 layoutLine = 0;
    double logicalX = 0; // alignment offset in the layout
    double width = 0;
    double descent = 0;  // of the text below the baseline
};

struct ComposeParagraphLines {
    std::shared_ptr<const ComposeParagraphLayout> layout;
    std::vector<ComposeLineInfo> lines;
    std::vector<int32> byteOfUnit; // UTF-8 offset in the layout of each UTF-16 unit from `start`
    int32 start = 0;        // story index of the layout's first character
    int32 paragraphEnd = 0; // story index of the character ending the paragraph
    double width = 0;
};

// Lays out the story's characters [start, paragraph end) at `width` points.
ComposeParagraphLines LayOutParagraph(const ComposeText& text, int32 start, double width);

// The left edge, relative to the layout, of the character at story index `index` of `lines`.
double ComposeCharacterX(const ComposeParagraphLines& lines, int32 index);

} // namespace kx
