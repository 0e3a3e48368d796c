#pragma once
// StoryComposer: flows one story through the columns of its frames with Pango (host internal).
//
//   StoryComposer composer;
//   composer.Compose(story, frames);          // all frames
//   story.text.insert(5, u"x"), ...;
//   composer.Compose(story, frames);          // only from the frame the edit damaged
//   composer.IsOverset(); composer.Frames()[1].textSpan;
//
// Each pass compares its input with the previous one: the first character, attribute, inline
// object or frame shape that differs decides the first frame to compose again (the frame of the
// line before the changed line, since a shortened word may move up). Frames before it keep
// their lines. Once a later frame starts at the same paragraph, in the unchanged tail of the
// text and with the same frames after it, the rest of the old composition is reused, moved by
// the length difference.
//
// Lines: a paragraph's text is laid out by Pango at the column width (word wrap, HarfBuzz
// shaping); a line is as high as the largest leading of its characters or its tallest inline
// object; lines fill a column from its top inset while they fit. A paragraph continues in the
// next column, then the next frame. Column, frame and page breaks (and a paragraph's start
// attribute) move the next paragraph on. A line that fits in no empty column stays unshown with
// the rest of the story (overset).

#include "text/ComposeInput.h"
#include "text/ComposeLines.h"

#include <vector>

namespace kx {

class StoryComposer {
public:
    struct PassFacts {
        int32 firstFrame = 0;     // first frame composed in the last pass
        int32 framesComposed = 0; // frames laid out anew
        int32 framesReused = 0;   // frames after them taken over from the previous pass
    };

    // Composes the story through the frames, reusing what the previous pass still answers.
    void Compose(ComposeStory story, std::vector<ComposeFrameShape> frames);
    // Forgets the previous pass: the next one composes every frame.
    void Invalidate();

    const std::vector<ComposedFrame>& Frames() const { return m_frames; }
    // Characters of the story shown by the frames, counted from 0 (the first one not shown).
    int32 ShownLength() const;
    int32 TextLength() const { return static_cast<int32>(m_story.text.size()); }
    // Text that the frames do not show, the story's last character (end of story) not counted.
    bool IsOverset() const { return ShownLength() < TextLength() - 1; }
    const PassFacts& LastPass() const { return m_facts; }
    const ComposeStory& Story() const { return m_story; }

private:
    int32 FirstDamagedFrame(const ComposeStory& story, const std::vector<ComposeFrameShape>& frames, int32& delta,
        int32& tailLength) const;

    ComposeStory m_story;
    std::vector<ComposeFrameShape> m_shapes;
    std::vector<ComposedFrame> m_frames;
    bool m_valid = false;
    PassFacts m_facts;
};

} // namespace kx
