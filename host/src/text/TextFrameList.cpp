// A story's frames (its thread), their composer and the composition state, and the composed
// lines as wax lines.

#include "IDataBase.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "IWaxRun.h"
#include "document/DocumentDataBase.h"
#include "document/Persist.h"
#include "text/ComposeStoryInput.h"
#include "text/StoryAccess.h"
#include "text/TextFrameColumns.h"
#include "text/TextFrameModel.h"

#include <algorithm>
#include <atomic>

namespace kx {

namespace {

// A reference-counted object of its own, outside any document (wax lines, composition styles).
template <class I> class LooseObject : public I {
public:
    // Answers only for IPMUnknown and the one interface it implements. The caller receives a
    // reference of its own and must release it.
    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        if (interfaceID != IID_IUNKNOWN && interfaceID != I::kDefaultIID)
            return nullptr;
        AddRef();
        return const_cast<LooseObject*>(this);
    }
    void AddRef() const override { ++m_count; }
    void Release() const override
    {
        // The count is atomic, so exactly one Release sees it reach zero and deletes the object.
        // The protected destructor keeps other code from deleting it directly.
        if (--m_count == 0)
            delete this;
    }

protected:
    virtual ~LooseObject() = default;

private:
    // Starts at 1: the reference belongs to whoever created the object, so functions returning a
    // new one do not call AddRef.
    mutable std::atomic<int32> m_count{1};
};

// Copies the values of a composed line, so it stays readable after the story is composed again,
// but it does not follow later changes.
class WaxLineObject : public LooseObject<IWaxLine> {
public:
    WaxLineObject(IDataBase* dataBase, UID story, const ComposedLine& line)
        : m_dataBase(dataBase), m_story(story), m_origin(line.textStart), m_span(line.span), m_top(line.top),
          m_height(line.height), m_x(line.originX), m_width(line.width), m_baseline(line.baseline)
    {
    }
    IDataBase* GetDataBase() const override { return m_dataBase; }
    UID GetStoryUID() const override { return m_story; }
    TextIndex GetTextOrigin() const override { return m_origin; }
    int32 GetTextSpan() const override { return m_span; }
    PMReal GetTop() const override { return m_top; }
    PMReal GetBottom() const override { return m_top + m_height; }
    PMReal GetXPosition() const override { return m_x; }
    PMReal GetWidth() const override { return m_width; }
    PMReal GetBaseline() const override { return m_baseline; }

private:
    IDataBase* m_dataBase;
    UID m_story;
    TextIndex m_origin;
    int32 m_span;
    double m_top, m_height, m_x, m_width, m_baseline;
};

class CompositionStyleObject : public LooseObject<ICompositionStyle> {
public:
    CompositionStyleObject(PMReal pointSize, PMReal leading, ParagraphAlignment alignment)
        : m_pointSize(pointSize), m_leading(leading), m_alignment(alignment)
    {
    }
    PMReal GetPointSize() const override { return m_pointSize; }
    PMReal GetLeading() const override { return m_leading; }
    ParagraphAlignment GetAlignment() const override { return m_alignment; }

private:
    PMReal m_pointSize, m_leading;
    ParagraphAlignment m_alignment;
};

void ListenToStories()
{
    // The static makes the registration happen once, however many composition states are created.
    // The listener finds the state through the changed story, and a story without one is skipped.
    static const int key = AddStoryChangeListener([](const StoryChange& change) {
        InterfacePtr<ICompositionState> state(change.story, UseDefaultIID());
        if (state != nullptr)
            state->MarkDamaged(change.start);
    });
    (void)key;
}

// Caches the composition of one story. Text changes arrive through MarkDamaged, while changes to
// the thread or to frame shapes are found by comparing with the values kept from the last
// composition.
class CompositionStateImpl : public CPMUnknown<ICompositionState> {
public:
    explicit CompositionStateImpl(IPMUnknown* boss) : CPMUnknown(boss) { ListenToStories(); }

    const StoryComposer& Update() override
    {
        // A call that comes back in while composing gets the composer as it stands, instead of
        // starting a second composition over the same members.
        if (m_updating)
            return m_composer;
        m_updating = true;
        std::vector<UID> frames = LiveFrames();
        std::vector<ComposeFrameShape> shapes = ShapesOf(frames);
        // The story is composed as a whole when the text is damaged or when a frame or shape
        // differs; otherwise the cached result is returned.
        if (m_dirty || frames != m_frames || shapes != m_shapes) {
            InterfacePtr<ITextModel> story(this, UseDefaultIID());
            ComposeStory input;
            std::vector<DrawingStyleRun> drawingStyles;
            if (story != nullptr)
                input = BuildComposeStory(story, drawingStyles);
            m_drawingStyles = std::move(drawingStyles);
            // Copied before the next line moves shapes away; in the other order an empty list
            // could be kept and later comparisons would fail.
            m_shapes = shapes;
            m_composer.Compose(std::move(input), std::move(shapes));
            // Kept in the order that was composed, so that FrameUIDs and the composer's frames
            // match by index.
            m_frames = std::move(frames);
            m_dirty = false;
        }
        m_updating = false;
        return m_composer;
    }
    const std::vector<UID>& FrameUIDs() const override { return m_frames; }
    void MarkDamaged(TextIndex at) override
    {
        // Keeps the smallest position since the last update: damage at 40 and then at 10 gives 10,
        // and 25 after that still gives 10. When nothing is dirty the old position is out of date
        // and is replaced.
        m_damagedAt = m_dirty ? std::min(m_damagedAt, at) : at;
        m_dirty = true;
    }
    void Invalidate() override
    {
        m_composer.Invalidate();
        m_dirty = true;
        m_damagedAt = 0;
    }
    // Takes the earlier of two places: the first frame that differs from the last composition, and
    // the frame where the damaged text was shown.
    int32 FirstDamagedFrame() override
    {
        const std::vector<UID> frames = LiveFrames();
        const std::vector<ComposeFrameShape> shapes = ShapesOf(frames);
        int32 first = -1;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (i >= m_frames.size() || frames[i] != m_frames[i] || !(shapes[i] == m_shapes[i])) {
                first = static_cast<int32>(i);
                break;
            }
        if (!m_dirty)
            return first;
        int32 damaged = 0;
        const auto& composed = m_composer.Frames();
        // Ends on the last frame with text that starts at or before the damage. With frames
        // starting at 0, 100 and 200 and damage at 150, that is frame 1. Frames without text are
        // passed over.
        for (std::size_t i = 0; i < composed.size(); ++i)
            if (composed[i].textSpan > 0 && composed[i].textStart <= m_damagedAt)
                damaged = static_cast<int32>(i);
        return first < 0 ? damaged : std::min(first, damaged);
    }
    const std::vector<DrawingStyleRun>& DrawingStyles() const override { return m_drawingStyles; }

private:
    std::vector<UID> LiveFrames() const
    {
        InterfacePtr<IFrameList> list(this, UseDefaultIID());
        return list != nullptr ? static_cast<FrameListImpl*>(list.get())->LiveFrames() : std::vector<UID>{};
    }
    std::vector<ComposeFrameShape> ShapesOf(const std::vector<UID>& frames) const
    {
        std::vector<ComposeFrameShape> shapes;
        IDataBase* dataBase = ::GetDataBase(this);
        for (UID frame : frames)
            shapes.push_back(FrameShapeOf(UIDRef(dataBase, frame)));
        return shapes;
    }

    StoryComposer m_composer;
    std::vector<UID> m_frames;
    std::vector<ComposeFrameShape> m_shapes;
    std::vector<DrawingStyleRun> m_drawingStyles;
    bool m_dirty = true;
    bool m_updating = false;
    TextIndex m_damagedAt = 0;
};

// Forwards to the composition state on the same story. That state composes the whole thread, so
// the frame number in RecomposeThruNthFrame is not needed.
class FrameListComposerImpl : public CPMUnknown<IFrameListComposer> {
public:
    using CPMUnknown::CPMUnknown;
    void RecomposeThruLastFrame() override { State()->Update(); }
    void RecomposeThruNthFrame(int32) override { State()->Update(); }
    void InvalidateComposition() override { State()->Invalidate(); }

private:
    InterfacePtr<ICompositionState> State() const { return InterfacePtr<ICompositionState>(this, UseDefaultIID()); }
};

// Numbers the lines through the whole thread, frame after frame. Each call goes through Composed
// and so works on an up-to-date composition.
class WaxStrandImpl : public CPMUnknown<IWaxStrand> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetLineCount() const override
    {
        int32 count = 0;
        for (const ComposedFrame& frame : Composed().Frames())
            count += static_cast<int32>(frame.lines.size());
        return count;
    }
    IWaxLine* QueryNthLine(int32 n) const override
    {
        if (n < 0)
            return nullptr;
        for (const ComposedFrame& frame : Composed().Frames()) {
            if (n < static_cast<int32>(frame.lines.size()))
                return new WaxLineObject(::GetDataBase(this), ::GetUID(this), frame.lines[static_cast<std::size_t>(n)]);
            // Turns n into an index within the next frame. With 3 and 5 lines, n = 4 becomes 1,
            // the second line of the second frame.
            n -= static_cast<int32>(frame.lines.size());
        }
        return nullptr;
    }
    int32 FindLine(TextIndex at) const override
    {
        int32 index = 0;
        for (const ComposedFrame& frame : Composed().Frames())
            for (const ComposedLine& line : frame.lines) {
                // The end is exclusive: a line starting at 10 with a span of 5 holds 10 to 14.
                // Text that is in no composed line gives -1.
                if (at >= line.textStart && at < line.textStart + line.span)
                    return index;
                ++index;
            }
        return -1;
    }

private:
    const StoryComposer& Composed() const
    {
        InterfacePtr<ICompositionState> state(this, UseDefaultIID());
        return state->Update();
    }
};

} // namespace

UID FrameListImpl::GetNthFrameUID(int32 n) const
{
    const std::vector<UID> frames = LiveFrames();
    return n >= 0 && n < static_cast<int32>(frames.size()) ? frames[static_cast<std::size_t>(n)] : kInvalidUID;
}

ITextFrameColumn* FrameListImpl::QueryNthFrame(int32 n) const
{
    const UID frame = GetNthFrameUID(n);
    IDataBase* dataBase = ::GetDataBase(this);
    // An index out of range arrives here as kInvalidUID and gives null.
    if (frame == kInvalidUID || dataBase == nullptr)
        return nullptr;
    return static_cast<ITextFrameColumn*>(dataBase->Instantiate(frame, IID_ITEXTFRAMECOLUMN));
}

// Counts live frames only, the same numbering that GetNthFrameUID and Insert use; -1 when the
// frame is not among them.
int32 FrameListImpl::GetFrameIndex(UID frame) const
{
    const std::vector<UID> frames = LiveFrames();
    const auto it = std::find(frames.begin(), frames.end(), frame);
    return it == frames.end() ? -1 : static_cast<int32>(it - frames.begin());
}

ITextModel* FrameListImpl::QueryTextModel() const
{
    return static_cast<ITextModel*>(QueryInterface(IID_ITEXTMODEL));
}

UID FrameListImpl::GetTextModelUID() const
{
    return ::GetUID(this);
}

// Does not compose, unlike IsOverset and GetShownLength, which call Update first.
int32 FrameListImpl::GetFirstDamagedFrameIndex() const
{
    InterfacePtr<ICompositionState> state(this, UseDefaultIID());
    return state != nullptr ? state->FirstDamagedFrame() : -1;
}

bool16 FrameListImpl::IsOverset() const
{
    InterfacePtr<ICompositionState> state(this, UseDefaultIID());
    return state != nullptr && state->Update().IsOverset();
}

TextIndex FrameListImpl::GetShownLength() const
{
    InterfacePtr<ICompositionState> state(this, UseDefaultIID());
    return state != nullptr ? state->Update().ShownLength() : 0;
}

std::vector<UID> FrameListImpl::LiveFrames() const
{
    std::vector<UID> frames;
    IDataBase* dataBase = ::GetDataBase(this);
    if (dataBase == nullptr)
        return frames;
    for (UID frame : m_frames) {
        if (!IsTextFrameClass(dataBase->GetClass(frame)))
            continue;
        InterfacePtr<IMultiColumnTextFrame> columns(dataBase, frame, UseDefaultIID());
        // The frame must name this story as well. If B in A, B, C has been given another story,
        // the result is A, C even while the entry is still in m_frames.
        if (columns != nullptr && columns->GetTextModelUID() == ::GetUID(this))
            frames.push_back(frame);
    }
    return frames;
}

void FrameListImpl::Insert(UID frame, int32 position)
{
    // Looks in the stored list, not only at live frames. A frame already there keeps its place,
    // whatever position was asked for.
    if (std::find(m_frames.begin(), m_frames.end(), frame) != m_frames.end())
        return;
    PreDirtyPart(this, kFrameListImpl);
    // Positions count live frames; entries of deleted frames are dropped on the way.
    std::vector<UID> frames = LiveFrames();
    // With 3 live frames, 3 is a valid position and means the end; -1 and 7 are both turned into
    // 3.
    if (position < 0 || position > static_cast<int32>(frames.size()))
        position = static_cast<int32>(frames.size());
    // The frame counts as live only once its story field names this story, and that field is set
    // by the caller.
    frames.insert(frames.begin() + position, frame);
    m_frames = std::move(frames);
}

// Searches the stored entries, so a frame that is no longer live can be removed too. A frame that
// is not listed leaves the part undirtied.
void FrameListImpl::Remove(UID frame)
{
    const auto it = std::find(m_frames.begin(), m_frames.end(), frame);
    if (it == m_frames.end())
        return;
    PreDirtyPart(this, kFrameListImpl);
    m_frames.erase(it);
}

// Stores the list without filtering it. The frames' story fields are the caller's job; frames that
// name another story would be skipped by LiveFrames.
void FrameListImpl::SetFrames(std::vector<UID> frames)
{
    PreDirtyPart(this, kFrameListImpl);
    m_frames = std::move(frames);
}

void FrameListImpl::ReadWrite(IPMStream* stream, ImplementationID)
{
    // Transfers the stored list, including entries that LiveFrames would skip.
    XferUIDs(stream, m_frames);
}

const ComposedFrame* ComposedFrameOf(const UIDRef& multiColumnItem)
{
    InterfacePtr<IMultiColumnTextFrame> columns(multiColumnItem, UseDefaultIID());
    if (columns == nullptr || columns->GetTextModelUID() == kInvalidUID)
        return nullptr;
    InterfacePtr<ICompositionState> state(multiColumnItem.GetDataBase(), columns->GetTextModelUID(), UseDefaultIID());
    if (state == nullptr)
        return nullptr;
    // Update comes before FrameUIDs, because it may replace that list along with the composition.
    const StoryComposer& composer = state->Update();
    const auto& uids = state->FrameUIDs();
    const auto it = std::find(uids.begin(), uids.end(), multiColumnItem.GetUID());
    // The place in the UID list serves as index into the composed frames, so it is checked against
    // their number as well.
    if (it == uids.end() || static_cast<std::size_t>(it - uids.begin()) >= composer.Frames().size())
        return nullptr;
    return &composer.Frames()[static_cast<std::size_t>(it - uids.begin())];
}

ICompositionStyle* NewCompositionStyle(PMReal pointSize, PMReal leading, ParagraphAlignment alignment)
{
    return new CompositionStyleObject(pointSize, leading, alignment);
}

const std::vector<ImplementationFactory>& TextFrameListFactories()
{
    // Only the frame list is persistent, through its ReadWrite; the composition is built again
    // from the story and its frames.
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<FrameListImpl>(kFrameListImpl),
        MakeFactory<FrameListComposerImpl>(kFrameListComposerImpl),
        MakeFactory<CompositionStateImpl>(kCompositionStateImpl),
        MakeFactory<WaxStrandImpl>(kWaxStrandImpl),
    };
    return factories;
}

} // namespace kx
