// Commands on text frames: threading (link, unlink), frame options and insets.

#include "CmdUtils.h"
#include "Command.h"
#include "ICommandData.h"
#include "IFrameList.h"
#include "IPageItems.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "text/TextFrameColumns.h"
#include "text/TextFrameModel.h"
#include "objectmodel/CommandFailure.h"

#include <optional>

namespace kx {

namespace {


// Holds the commands that rethread text frames and set their options, with the data objects these
// commands read. A thread is recorded in two places: the story field of each frame and the frame
// list of the story. LiveFrames counts a frame only when both agree, so linking and unlinking
// change both. Each Do resolves its items with MultiColumnItemOf, checks its input, and ends in
// Fail when something does not fit. The option commands find their parameters on the command
// object itself, while linking and unlinking need only the item list.
FrameListImpl* FrameListOf(IDataBase* dataBase, UID story, InterfacePtr<IFrameList>& holder)
{
    holder = InterfacePtr<IFrameList>(dataBase, story, UseDefaultIID());
    return static_cast<FrameListImpl*>(holder.get());
}

// Changes the frame's side of the thread only; the caller updates the frame lists. A null pointer
// or another implementation makes the cast null, and then nothing is written.
void SetStoryField(IMultiColumnTextFrame* columns, UID story)
{
    if (auto* field = dynamic_cast<MultiColumnStory*>(columns))
        field->SetStoryField(story);
}

// Deletes a story that no frame shows any more (it holds only its closing character).
void DeleteOrphanStory(IDataBase* dataBase, UID story)
{
    InterfacePtr<IFrameList> list(dataBase, story, UseDefaultIID());
    InterfacePtr<ITextModel> model(dataBase, story, UseDefaultIID());
    // GetFrameCount counts live frames only, so leftover entries of frames that now show another
    // story do not keep this one alive.
    if (list == nullptr || model == nullptr || list->GetFrameCount() > 0 || model->TotalLength() > 1)
        return;
    // The story leaves the story list before its UID is deleted, so the list does not name an
    // object that is gone.
    InterfacePtr<IStoryList> stories(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    if (stories != nullptr)
        stories->RemoveStory(story);
    dataBase->DeleteUID(story);
}

// Threads frame 2 of the item list after frame 1 (both text frames or multi-column items).
class TextLinkCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        if (items->Length() != 2)
            return Fail();
        IDataBase* dataBase = items->GetDataBase();
        // An item may be given as the text frame or as its multi-column item. Both lead to the
        // same UID here, which is why the test for linking a frame to itself comes after this
        // step.
        const UIDRef from = MultiColumnItemOf(items->GetRef(0)), to = MultiColumnItemOf(items->GetRef(1));
        InterfacePtr<IMultiColumnTextFrame> fromColumns(from, UseDefaultIID()), toColumns(to, UseDefaultIID());
        if (fromColumns == nullptr || toColumns == nullptr || from.GetUID() == to.GetUID())
            return Fail();
        const UID story = fromColumns->GetTextModelUID(), oldStory = toColumns->GetTextModelUID();
        // The holders own the references behind the raw list pointers and must stay in scope as
        // long as those pointers are used.
        InterfacePtr<IFrameList> holder, oldHolder;
        FrameListImpl* list = FrameListOf(dataBase, story, holder);
        if (list == nullptr)
            return Fail();
        const int32 fromIndex = list->GetFrameIndex(from.GetUID());
        // In a thread A, B, C, linking A to B changes nothing and linking A to C fails.
        if (oldStory == story) {
            // Already the next frame: nothing to do; elsewhere in the same thread: refused.
            if (list->GetFrameIndex(to.GetUID()) == fromIndex + 1)
                return;
            return Fail();
        }
        // The frame's own story must be empty: its text would have nowhere to go.
        InterfacePtr<ITextModel> oldModel(dataBase, oldStory, UseDefaultIID());
        // A length of 1 is the closing character alone, so such a story passes, as does a frame
        // that has no story model.
        if (oldModel != nullptr && oldModel->TotalLength() > 1)
            return Fail();
        // Only this frame changes threads. Frames that shared its old, empty story stay there, and
        // they keep that story from being deleted below.
        if (FrameListImpl* oldList = FrameListOf(dataBase, oldStory, oldHolder))
            oldList->Remove(to.GetUID());
        SetStoryField(toColumns, story);
        // The index counts live frames, as Insert expects. Linking C after A in a thread A, B
        // inserts at 0 + 1 and gives A, C, B.
        list->Insert(to.GetUID(), fromIndex + 1);
        if (oldStory != kInvalidUID)
            DeleteOrphanStory(dataBase, oldStory);
    }
    PMString* CreateName() override { return new PMString("Link Text Frames"); }
};

// Ends the thread after the frame of its item list: the frames after it show a new, empty story.
class TextUnlinkCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        if (items->Length() != 1)
            return Fail();
        IDataBase* dataBase = items->GetDataBase();
        const UIDRef frame = MultiColumnItemOf(items->GetRef(0));
        InterfacePtr<IMultiColumnTextFrame> columns(frame, UseDefaultIID());
        if (columns == nullptr)
            return Fail();
        InterfacePtr<IFrameList> holder, newHolder;
        FrameListImpl* list = FrameListOf(dataBase, columns->GetTextModelUID(), holder);
        if (list == nullptr)
            return Fail();
        // A copy taken before the loop, because the loop removes entries from the list. Its
        // positions match GetFrameIndex, which also counts live frames.
        const std::vector<UID> frames = list->LiveFrames();
        const int32 index = list->GetFrameIndex(frame.GetUID());
        if (index < 0 || index + 1 >= static_cast<int32>(frames.size()))
            return; // the last frame: nothing follows it
        const UID story = dataBase->NewUID(kTextStoryBoss);
        InterfacePtr<IStoryList> stories(dataBase, dataBase->GetRootUID(), UseDefaultIID());
        FrameListImpl* newList = FrameListOf(dataBase, story, newHolder);
        // Checked before the first frame is moved, so a failure here leaves the thread's frames
        // where they were.
        if (story == kInvalidUID || stories == nullptr || newList == nullptr)
            return Fail();
        stories->AddStory(story);
        // With A, B, C, D and the command on B, index is 1 and the loop moves C and D. A and B
        // keep the old story with its text.
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < frames.size(); ++i) {
            InterfacePtr<IMultiColumnTextFrame> follower(dataBase, frames[i], UseDefaultIID());
            list->Remove(frames[i]);
            // The field has to name the new story before the next Insert, which rebuilds the list
            // from LiveFrames and would drop a follower still naming the old one.
            SetStoryField(follower, story);
            newList->Insert(frames[i], -1);
        }
    }
    PMString* CreateName() override { return new PMString("Unlink Text Frames"); }
};

// Keeps "not set" apart from a set value. The getters give 0 for both, so FrameOptionsCmd reads
// the optional members directly. The setters accept what they are given; the command checks the
// ranges.
class TextFrameOptionsData : public CPMUnknown<ITextFrameOptionsData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetNumberOfColumns(int32 columns) override { m_columns = columns; }
    void SetGutter(const PMReal& gutter) override { m_gutter = gutter; }
    void SetVerticalJustification(int32 justification) override { m_justification = justification; }
    void SetInset(const PMReal& inset) override { m_inset = inset; }
    int32 GetNumberOfColumns() const override { return m_columns.value_or(0); }
    PMReal GetGutter() const override { return m_gutter.value_or(0); }
    int32 GetVerticalJustification() const override { return m_justification.value_or(0); }
    PMRect GetInsets() const override
    {
        // One inset value serves all four sides.
        const PMReal inset = m_inset.value_or(0);
        return PMRect(inset, inset, inset, inset);
    }

    std::optional<int32> m_columns, m_justification;
    std::optional<PMReal> m_gutter, m_inset;
};

// The flag tells a rectangle of zeros that was set on purpose from one that was never given.
class RectCmdData : public CPMUnknown<IRectCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetRect() const override { return m_rect; }
    bool16 IsSet() const override { return m_set; }
    void Set(const PMRect& rect) override { m_rect = rect, m_set = true; }

private:
    PMRect m_rect{0, 0, 0, 0};
    bool m_set = false;
};

// Needed beside the range tests: NaN < 0 is false, so a test for negative values alone would let
// NaN through.
bool FiniteReal(PMReal value)
{
    return std::isfinite(static_cast<double>(value));
}

// Applies the options that were set to each text frame of the item list.
class FrameOptionsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<ITextFrameOptionsData> data(this, UseDefaultIID());
        auto* options = static_cast<TextFrameOptionsData*>(data.get());
        if (options == nullptr)
            return Fail();
        // The whole set is checked before a frame is touched. An option that is not set passes; a
        // column count of 0 or a justification of 4 fails the command.
        if ((options->m_columns && (*options->m_columns < 1 || *options->m_columns > kMaxColumns)) ||
            (options->m_justification && (*options->m_justification < 0 || *options->m_justification > 3)) ||
            (options->m_gutter && (!FiniteReal(*options->m_gutter) || *options->m_gutter < 0)) ||
            (options->m_inset && (!FiniteReal(*options->m_inset) || *options->m_inset < 0)))
            return Fail();
        const UIDList* items = GetItemList();
        for (int32 i = 0; i < items->Length(); ++i) {
            const UIDRef frame = MultiColumnItemOf(items->GetRef(i));
            InterfacePtr<ITextFrameOptionsData> target(frame, UseDefaultIID());
            if (target == nullptr)
                return Fail();
            // An option that was not set leaves the frame's own value as it is.
            if (options->m_columns)
                target->SetNumberOfColumns(*options->m_columns);
            if (options->m_gutter)
                target->SetGutter(*options->m_gutter);
            if (options->m_justification)
                target->SetVerticalJustification(*options->m_justification);
            if (options->m_inset)
                target->SetInset(*options->m_inset);
        }
    }
    PMString* CreateName() override { return new PMString("Text Frame Options"); }
};

// Sets the text inset (the rectangle data: left, top, right, bottom) of each text frame.
class InsetFrameCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IRectCmdData> data(this, UseDefaultIID());
        if (data == nullptr || !data->IsSet())
            return Fail();
        // The four sides are distances, not a position, and each must be finite.
        const PMRect inset = data->GetRect();
        if (!FiniteReal(inset.Left()) || !FiniteReal(inset.Top()) || !FiniteReal(inset.Right()) ||
            !FiniteReal(inset.Bottom()))
            return Fail();
        const UIDList* items = GetItemList();
        for (int32 i = 0; i < items->Length(); ++i) {
            InterfacePtr<ITextInset> target(MultiColumnItemOf(items->GetRef(i)), UseDefaultIID());
            if (target == nullptr)
                return Fail();
            target->SetInset(inset);
        }
    }
    PMString* CreateName() override { return new PMString("Text Frame Inset"); }
};

} // namespace

const std::vector<ImplementationFactory>& TextFrameCommandFactories()
{
    // Built on the first call and kept, so the returned reference stays valid. The data objects
    // are listed too because the commands query them on themselves.
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<TextLinkCmd>(kTextLinkCmdImpl),
        MakeFactory<TextUnlinkCmd>(kTextUnlinkCmdImpl),
        MakeFactory<FrameOptionsCmd>(kFrameOptionsCmdImpl),
        MakeFactory<InsetFrameCmd>(kInsetFrameCmdImpl),
        MakeFactory<TextFrameOptionsData>(kTextFrameOptionsDataImpl),
        MakeFactory<RectCmdData>(kRectCmdDataImpl),
    };
    return factories;
}

} // namespace kx
