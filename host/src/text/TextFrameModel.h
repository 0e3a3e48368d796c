#pragma once
// Text frames inside the host (internal): the frame list that a story keeps, the composition
// state behind it, and the helpers that lead from a page item to its multi-column item.
//
// The renderer draws a frame's text from ComposedFrameOf (ComposeLines.h tells how): its lines
// are in the frame's inner coordinates, relative to the top left corner of the text frame's
// path bounding box (the spline item's inner space).

#include "CPMUnknown.h"
#include "ICompositionStyle.h"
#include "IDataBase.h"
#include "IPMStream.h"
#include "IFrameList.h"
#include "InterfacePtr.h"
#include "text/ComposeEngine.h"

#include <vector>

namespace kx {

// The drawing style that the attribute reports made for a run of characters.
struct DrawingStyleRun {
    TextIndex start = 0;
    int32 length = 0;
    InterfacePtr<IDrawingStyle> style;
};

// The multi-column item of a text frame (the item itself when it is one); nil reference when
// there is none.
UIDRef MultiColumnItemOf(const UIDRef& frameOrColumns);
// The spline item that holds a multi-column item; nil reference when none.
UIDRef FrameItemOf(const UIDRef& multiColumnItem);

// The frames of a story (persistent, on the story). Entries whose multi-column item is gone are
// skipped by every reader.
class FrameListImpl : public CPMUnknown<IFrameList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetFrameCount() const override { return static_cast<int32>(LiveFrames().size()); }
    UID GetNthFrameUID(int32 n) const override;
    ITextFrameColumn* QueryNthFrame(int32 n) const override;
    int32 GetFrameIndex(UID frame) const override;
    ITextModel* QueryTextModel() const override;
    UID GetTextModelUID() const override;
    int32 GetFirstDamagedFrameIndex() const override;
    bool16 IsOverset() const override;
    TextIndex GetShownLength() const override;

    // The multi-column items of the thread that still exist, in order.
    std::vector<UID> LiveFrames() const;
    // Within a command: puts `frame` at `position` (-1 or past the end appends); nothing when
    // it is in the list already.
    void Insert(UID frame, int32 position);
    void Remove(UID frame);
    // Within a command: the thread becomes `frames`, in order (a copied story's new thread).
    void SetFrames(std::vector<UID> frames);
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    std::vector<UID> m_frames;
};

// The composition of one story (not persistent, on the story): brought up to date on demand.
class ICompositionState : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMPOSITIONSTATE;
    // Composes what is out of date; the composer with the current composition (borrowed).
    virtual const StoryComposer& Update() = 0;
    // The multi-column items, in the order of Update().Frames().
    virtual const std::vector<UID>& FrameUIDs() const = 0;
    // The story changed from `at` on.
    virtual void MarkDamaged(TextIndex at) = 0;
    virtual void Invalidate() = 0;
    // The first frame out of date, -1 when none (without composing).
    virtual int32 FirstDamagedFrame() = 0;
    // The drawing styles of runs that carry plug-in attributes, as their reports made them.
    virtual const std::vector<DrawingStyleRun>& DrawingStyles() const = 0;
};

// The composed frame of a multi-column item, brought up to date; nil when the frame shows no
// story. Borrowed: valid until the story or a frame of it changes.
const ComposedFrame* ComposedFrameOf(const UIDRef& multiColumnItem);

// A composition style over fixed values (for attribute reports), with one reference.
ICompositionStyle* NewCompositionStyle(PMReal pointSize, PMReal leading, ParagraphAlignment alignment);

} // namespace kx
