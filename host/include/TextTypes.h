#pragma once
// Types shared by the text model's interfaces: text indices and ranges, owned items, the
// special characters of a story and the drawing passes of text adornments.
//
// Text indices count UTF-16 units of a story from 0. Every story ends with its closing
// character (kTextChar_CR), so an empty story has the total length 1. Ends of ranges are
// exclusive.

#include "BaseTypes.h"
#include "K2Vector.h"
#include "PMReal.h"
#include "UIDRef.h"

using TextIndex = int32;

// Characters with a meaning of their own in a story.
inline constexpr uint32 kTextChar_EndOfStory = kTextChar_CR;        // a story's closing character
inline constexpr uint32 kTextChar_Table = 0x16;                     // anchor of a table (owned item)
inline constexpr uint32 kTextChar_PageBreak = 0x18;                 // break to the next page
inline constexpr uint32 kTextChar_FrameBreak = 0x1C;                // break to the next frame
inline constexpr uint32 kTextChar_ColumnBreak = 0x1D;               // break to the next column
inline constexpr uint32 kTextChar_Inline = kTextChar_ObjectReplacementCharacter; // inline anchor

// A range of a story's text: [start, end), and which side an empty range leans to.
class RangeData {
public:
    enum Lean { kLeanForward = 0, kLeanBack = 1 };

    constexpr RangeData() = default;
    constexpr RangeData(TextIndex start, TextIndex end, Lean lean = kLeanForward)
        : m_start(start), m_end(end < start ? start : end), m_lean(lean) {}
    // An insertion point.
    constexpr explicit RangeData(TextIndex caret, Lean lean = kLeanForward) : RangeData(caret, caret, lean) {}

    constexpr TextIndex Start(Lean* lean = nullptr) const
    {
        if (lean != nullptr)
            *lean = m_lean;
        return m_start;
    }
    constexpr TextIndex End() const { return m_end; }
    constexpr int32 Length() const { return m_end - m_start; }
    constexpr Lean GetLean() const { return m_lean; }
    constexpr bool IsInsertionPoint() const { return m_start == m_end; }
    friend constexpr bool operator==(const RangeData&, const RangeData&) = default;

private:
    TextIndex m_start = 0;
    TextIndex m_end = 0;
    Lean m_lean = kLeanForward;
};

class ITextModel;

namespace InDesign {

// A range of one story: the story (borrowed, may be nil) and the range.
class TextRange {
public:
    TextRange() = default;
    TextRange(ITextModel* story, const RangeData& range) : m_story(story), m_range(range) {}
    TextRange(ITextModel* story, TextIndex start, int32 length) : m_story(story), m_range(start, start + length) {}

    ITextModel* QueryModel() const; // with a reference for the caller; nil when none
    ITextModel* GetModel() const { return m_story; }
    UIDRef GetStoryRef() const;
    const RangeData& GetRange() const { return m_range; }
    TextIndex Start() const { return m_range.Start(); }
    TextIndex End() const { return m_range.End(); }
    int32 Length() const { return m_range.Length(); }
    bool IsValid() const { return m_story != nullptr; }

private:
    ITextModel* m_story = nullptr;
    RangeData m_range;
};

} // namespace InDesign

// One item that a story owns at a text index: an inline object (kInlineBoss at a
// kTextChar_Inline character), a table (kTableModelBoss at a kTextChar_Table character) or a
// text marker (kIndexPageEntryBoss, kHyperlinkTextDestinationMarkerBoss at a
// kTextChar_ZeroSpaceNoBreak character).
struct OwnedItemData {
    TextIndex fAt = 0;
    UID fUID = kInvalidUID;
    ClassID fClassID = kInvalidClass;
    friend bool operator==(const OwnedItemData&, const OwnedItemData&) = default;
};
using OwnedItemDataList = K2Vector<OwnedItemData>;

// Drawing passes of text adornments: an adornment draws in the pass of its priority; smaller
// numbers draw first (further back).
namespace Text {
using DrawPriority = PMReal;
inline constexpr double kTAMinPassPri = 0.0;
inline constexpr double kTAPassPriBackground = 10.0; // behind the glyphs
inline constexpr double kTAPassPriText = 20.0;       // the glyphs themselves
inline constexpr double kTAPassPriForeground = 30.0; // over the glyphs
inline constexpr double kTAMaxPassPri = 40.0;
} // namespace Text

// Paragraph alignment values (the alignment attribute).
enum class ParagraphAlignment : int32 { kLeft = 0, kCenter = 1, kRight = 2, kJustifyLeft = 3, kJustifyAll = 4 };

// Paragraph start values (the paragraph-start attribute): where a paragraph begins.
enum ParagraphStart : int16 { kParaStartAnywhere = 0, kParaStartNextColumn = 1, kParaStartNextFrame = 2,
    kParaStartNextPage = 3 };

// Position values (the position attribute).
enum TextPosition : int16 { kPositionNormal = 0, kPositionSuperscript = 1, kPositionSubscript = 2 };

// Leading: this value in the leading attribute means automatic leading (1.2 x point size).
inline constexpr double kAutoLeading = -1.0;
