// The multi-column item of a text frame: its story and place in the story's thread, its columns,
// insets and frame options, and what composition says it shows.

#include "IFrameList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "document/Persist.h"
#include "text/TextFrameColumns.h"
#include "text/TextFrameModel.h"

#include <algorithm>

namespace kx {

namespace {

// Answers for the multi-column item inside a text frame: its story, columns, insets, options and
// the text it shows. MultiColumnTextFrameImpl and TextInsetImpl hold the stored values; the other
// implementations keep no state and query those two on the same item, or on the child item in the
// case of the frame's inset. Text range and line count come from the composed frame found by the
// item's reference, thread position from the story's frame list. SetTextModelUID keeps those lists
// in step with the story field.
FrameListImpl* FrameListOf(IDataBase* dataBase, UID story)
{
    if (dataBase == nullptr || story == kInvalidUID)
        return nullptr;
    InterfacePtr<IFrameList> list(dataBase, story, UseDefaultIID());
    return static_cast<FrameListImpl*>(list.get());
}

// The composed frame of the multi-column item that `anyInterface` belongs to.
const ComposedFrame* ComposedOf(const IPMUnknown* anyInterface)
{
    return ComposedFrameOf(::GetUIDRef(anyInterface));
}

// Holds the stored state of the item. The text range is not part of it, as it is looked up in the
// composed frame at every call.
class MultiColumnTextFrameImpl : public CPMUnknown<IMultiColumnTextFrame>, public MultiColumnStory {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetVerticalJustification() const override { return m_justification; }
    void SetVerticalJustification(int32 justification) override
    {
        PreDirty();
        // Values outside 0 to 3 are moved to the nearer end: -1 becomes 0, 7 becomes 3.
        m_justification = std::clamp(justification, 0, 3);
    }
    int32 GetColumnCount() const override { return m_columns; }
    PMReal GetGutter() const override { return m_gutter; }
    void SetColumns(int32 count, PMReal gutter) override
    {
        PreDirty();
        // A count of 0 becomes 1 and 100 becomes 40. At least one column is a rule others rely on:
        // GetColumnWidth divides by the count.
        m_columns = std::clamp(count, 1, kMaxColumns);
        m_gutter = std::max<PMReal>(gutter, 0);
    }
    UID GetTextModelUID() const override { return m_story; }
    // Moves the frame to the end of the new story's thread (out of the old one's).
    void SetTextModelUID(UID story) override
    {
        // Without this return, setting the same story again would move the frame from its place to
        // the end of the thread.
        if (story == m_story)
            return;
        IDataBase* dataBase = ::GetDataBase(this);
        // The old list is found through m_story, so this has to happen before the field is
        // overwritten. An invalid UID has no list, which lets a frame come from no story or be
        // left without one.
        if (FrameListImpl* old = FrameListOf(dataBase, m_story))
            old->Remove(::GetUID(this));
        if (FrameListImpl* list = FrameListOf(dataBase, story))
            list->Insert(::GetUID(this), -1);
        SetStoryField(story);
    }
    void SetStoryField(UID story) override
    {
        PreDirty();
        m_story = story;
    }
    // The caller receives a reference it must release, usually by putting the result straight into
    // an InterfacePtr; nil when the item has no story.
    ITextModel* QueryTextModel() const override
    {
        IDataBase* dataBase = ::GetDataBase(this);
        if (dataBase == nullptr || m_story == kInvalidUID)
            return nullptr;
        return static_cast<ITextModel*>(dataBase->Instantiate(m_story, IID_ITEXTMODEL));
    }
    IFrameList* QueryFrameList() const override
    {
        IDataBase* dataBase = ::GetDataBase(this);
        if (dataBase == nullptr || m_story == kInvalidUID)
            return nullptr;
        return static_cast<IFrameList*>(dataBase->Instantiate(m_story, IID_IFRAMELIST));
    }
    // Columns are not objects of their own: the item answers ITextFrameColumn itself, so its own
    // UID stands for the first column.
    UID GetFirstColumnUID() const override { return ::GetUID(this); }
    int32 GetFirstFrameIndex() const override
    {
        InterfacePtr<IFrameList> list(QueryFrameList());
        // Asks the story's list for this item's place in the thread; -1 without a story.
        return list != nullptr ? list->GetFrameIndex(::GetUID(this)) : -1;
    }
    // Start and span are both 0 when there is no composed frame, so a span of 0 does not prove
    // that the frame was composed empty.
    int32 TextStart() const override
    {
        const ComposedFrame* frame = ComposedOf(this);
        return frame != nullptr ? frame->textStart : 0;
    }
    int32 TextSpan() const override
    {
        const ComposedFrame* frame = ComposedOf(this);
        return frame != nullptr ? frame->textSpan : 0;
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt32(m_justification);
        stream->XferInt32(m_columns);
        stream->XferReal(m_gutter);
        XferUID(stream, m_story);
        // Values read from a document bypass the setters, so the same limits are applied again
        // here.
        if (stream->IsReading()) {
            m_justification = std::clamp(m_justification, 0, 3);
            m_columns = std::clamp(m_columns, 1, kMaxColumns);
        }
    }

private:
    int32 m_justification = 0;
    int32 m_columns = 1;
    PMReal m_gutter = 12;
    UID m_story;
};

// Speaks for the item as a whole: range and line count cover all its columns together. It keeps
// nothing itself and dereferences the sibling IMultiColumnTextFrame unchecked, so it belongs only
// on classes that also provide that interface.
class TextFrameColumnImpl : public CPMUnknown<ITextFrameColumn> {
public:
    using CPMUnknown::CPMUnknown;
    TextIndex TextStart() const override { return Columns()->TextStart(); }
    int32 TextSpan() const override { return Columns()->TextSpan(); }
    IFrameList* QueryFrameList() const override { return Columns()->QueryFrameList(); }
    ITextModel* QueryTextModel() const override { return Columns()->QueryTextModel(); }
    int32 GetFrameIndex() const override { return Columns()->GetFirstFrameIndex(); }
    int32 GetLineCount() const override
    {
        const ComposedFrame* frame = ComposedOf(this);
        return frame != nullptr ? static_cast<int32>(frame->lines.size()) : 0;
    }
    UIDRef GetFrameItem() const override { return FrameItemOf(::GetUIDRef(this)); }

private:
    InterfacePtr<IMultiColumnTextFrame> Columns() const { return InterfacePtr<IMultiColumnTextFrame>(this, UseDefaultIID()); }
};

// The persistent inset of the multi-column item.
class TextInsetImpl : public CPMUnknown<ITextInset> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetInset() const override { return m_inset; }
    void SetInset(const PMRect& inset) override
    {
        PreDirty();
        // Cleaned on setting and again on reading, so composition can count on finite insets of 0
        // or more.
        m_inset = SaneInset(inset);
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        XferRect(stream, m_inset);
        if (stream->IsReading())
            m_inset = SaneInset(m_inset);
    }

private:
    PMRect m_inset{0, 0, 0, 0};
};

// The inset as the text frame (spline item) answers it: its multi-column item's.
class FrameTextInsetImpl : public CPMUnknown<ITextInset> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetInset() const override
    {
        // The InterfacePtr takes over the reference that Columns returns; a frame without a
        // multi-column item reports zero insets, and setting them does nothing.
        InterfacePtr<ITextInset> inset(Columns());
        return inset != nullptr ? inset->GetInset() : PMRect(0, 0, 0, 0);
    }
    void SetInset(const PMRect& value) override
    {
        InterfacePtr<ITextInset> inset(Columns());
        if (inset != nullptr)
            inset->SetInset(value);
    }

private:
    ITextInset* Columns() const
    {
        const UIDRef columns = MultiColumnItemOf(::GetUIDRef(this));
        // MultiColumnItemOf returns its argument when that already is the multi-column item.
        // Asking the same object for ITextInset would lead back here without end, so that case
        // gives nil.
        if (columns.GetDataBase() == nullptr || columns.GetUID() == ::GetUID(this))
            return nullptr;
        return static_cast<ITextInset*>(columns.GetDataBase()->Instantiate(columns.GetUID(), IID_ITEXTINSET));
    }
};

class TextColumnSizerImpl : public CPMUnknown<ITextColumnSizer> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetNumberOfColumns() const override
    {
        InterfacePtr<IMultiColumnTextFrame> columns(this, UseDefaultIID());
        return columns->GetColumnCount();
    }
    PMReal GetGutter() const override
    {
        InterfacePtr<IMultiColumnTextFrame> columns(this, UseDefaultIID());
        return columns->GetGutter();
    }
    PMReal GetColumnWidth() const override
    {
        const int32 count = GetNumberOfColumns();
        // There is one gutter fewer than columns: an area 300 wide with 3 columns and a gutter of
        // 12 gives (300 - 24) / 3 = 92. When the gutters exceed the area the result is negative
        // and is raised to 0.
        const PMReal width = (GetTextArea().Width() - GetGutter() * (count - 1)) / count;
        return std::max<PMReal>(width, 0);
    }
    PMRect GetTextArea() const override
    {
        const ComposeFrameShape shape = FrameShapeOf(::GetUIDRef(this));
        // The far edges are held at or beyond the near ones. A width of 10 with insets of 8 on
        // both sides gives left 8 and right max(8, 2) = 8: an empty area, not an inverted one.
        return PMRect(shape.insetLeft, shape.insetTop, std::max(shape.insetLeft, shape.width - shape.insetRight),
            std::max(shape.insetTop, shape.height - shape.insetBottom));
    }
};

// The frame options as the multi-column item answers them.
class TextFrameOptionsImpl : public CPMUnknown<ITextFrameOptionsData> {
public:
    using CPMUnknown::CPMUnknown;
    // SetColumns takes count and gutter together, so each of these two setters reads the other
    // value back and passes it along unchanged. The limits of SetColumns apply to both.
    void SetNumberOfColumns(int32 count) override { Columns()->SetColumns(count, Columns()->GetGutter()); }
    void SetGutter(const PMReal& gutter) override { Columns()->SetColumns(Columns()->GetColumnCount(), gutter); }
    void SetVerticalJustification(int32 justification) override { Columns()->SetVerticalJustification(justification); }
    void SetInset(const PMReal& inset) override
    {
        InterfacePtr<ITextInset> insets(this, UseDefaultIID());
        // One number is spread over all four sides, replacing insets that differed from side to
        // side; GetInsets can still return four different values set through ITextInset.
        insets->SetInset(PMRect(inset, inset, inset, inset));
    }
    int32 GetNumberOfColumns() const override { return Columns()->GetColumnCount(); }
    PMReal GetGutter() const override { return Columns()->GetGutter(); }
    int32 GetVerticalJustification() const override { return Columns()->GetVerticalJustification(); }
    PMRect GetInsets() const override
    {
        InterfacePtr<ITextInset> insets(this, UseDefaultIID());
        return insets->GetInset();
    }

private:
    InterfacePtr<IMultiColumnTextFrame> Columns() const { return InterfacePtr<IMultiColumnTextFrame>(this, UseDefaultIID()); }
};

} // namespace

PMRect SaneInset(const PMRect& inset)
{
    // Negative and non-finite values become 0 and large ones stop at 100000: -3 gives 0, 250000
    // gives 100000. Infinity gives 0, not the upper limit, because the finite test comes first.
    const auto sane = [](PMReal value) { return std::isfinite(value) && value > 0 ? std::min<PMReal>(value, 1e5) : 0; };
    return PMRect(sane(inset.Left()), sane(inset.Top()), sane(inset.Right()), sane(inset.Bottom()));
}

// Accepts the text frame or the multi-column item itself, so callers need not know which they
// hold. Gives an empty reference for an item that is neither.
UIDRef MultiColumnItemOf(const UIDRef& frameOrColumns)
{
    IDataBase* dataBase = frameOrColumns.GetDataBase();
    if (dataBase == nullptr)
        return UIDRef();
    if (dataBase->GetClass(frameOrColumns.GetUID()) == kMultiColumnItemBoss)
        return frameOrColumns;
    InterfacePtr<IHierarchy> node(frameOrColumns, UseDefaultIID());
    if (node == nullptr || node->GetChildCount() < 1)
        return UIDRef();
    // Only the first child is considered, and its class is checked because other page items have
    // children too.
    const UID child = node->GetChildUID(0);
    return dataBase->GetClass(child) == kMultiColumnItemBoss ? UIDRef(dataBase, child) : UIDRef();
}

// The way back up: the hierarchy parent of the item. The parent's class is not checked, so the
// answer is a text frame only if the argument really is a multi-column item inside one.
UIDRef FrameItemOf(const UIDRef& multiColumnItem)
{
    InterfacePtr<IHierarchy> node(multiColumnItem, UseDefaultIID());
    if (node == nullptr || node->GetParentUID() == kInvalidUID)
        return UIDRef();
    return UIDRef(multiColumnItem.GetDataBase(), node->GetParentUID());
}

const std::vector<ImplementationFactory>& TextFrameColumnFactories()
{
    // The implementations with stored values are persistent; the rest derive their answers from
    // them and need no place in the document's data.
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<MultiColumnTextFrameImpl>(kMultiColumnTextFrameImpl),
        MakeFactory<TextFrameColumnImpl>(kTextFrameColumnImpl),
        MakePersistentFactory<TextInsetImpl>(kTextInsetImpl),
        MakeFactory<FrameTextInsetImpl>(kFrameTextInsetImpl),
        MakeFactory<TextColumnSizerImpl>(kTextColumnSizerImpl),
        MakeFactory<TextFrameOptionsImpl>(kTextFrameOptionsImpl),
    };
    return factories;
}

} // namespace kx
