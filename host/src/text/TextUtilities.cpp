// Utilities of the text model: attribute commands, text frames and their stories, text targets.

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "IStoryList.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextStrand.h"
#include "ITextTarget.h"
#include "Utils.h"
#include "IWorkspace.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "IAttrReport.h"
#include "document/DocumentImpls.h"
#include "text/TextCommands.h"
#include "text/TextStory.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {


// Builds text attribute commands without processing them, so the caller decides when they run.
// Both apply overloads and the clear method accept only the character and paragraph strands;
// another strand class yields nil.
class TextAttrUtilsImpl : public CPMUnknown<ITextAttrUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* BuildApplyTextAttrCmd(ITextModel* story, TextIndex position, int32 length, const IPMUnknown* attribute,
        ClassID strand) override
    {
        // A single attribute is wrapped in a list, so the other overload does the strand check and
        // builds the command for both forms.
        AttributeBossList attributes;
        attributes.ApplyAttribute(attribute);
        return BuildApplyTextAttrCmd(story, position, length, attributes, strand);
    }
    ICommand* BuildApplyTextAttrCmd(ITextModel* story, TextIndex position, int32 length,
        const AttributeBossList& attributes, ClassID strand) override
    {
        if (strand != kCharAttrStrandBoss && strand != kParaAttrStrandBoss)
            return nullptr;
        TextEdit edit;
        edit.position = position, edit.length = length, edit.strand = strand;
        ICommand* command = MakeTextCommand(kApplyTextAttrCmdBoss, story, edit);
        // The range travels in the TextEdit, while the attributes go into a separate interface on
        // the same command. They have to be set here, before the caller processes it.
        InterfacePtr<ITextAttrListData> list(command, UseDefaultIID());
        if (list != nullptr)
            list->SetAttributeList(attributes);
        return command;
    }
    ICommand* BuildClearTextAttrCmd(ITextModel* story, TextIndex position, int32 length, ClassID attributeClass,
        ClassID strand) override
    {
        if (strand != kCharAttrStrandBoss && strand != kParaAttrStrandBoss)
            return nullptr;
        TextEdit edit;
        edit.position = position, edit.length = length, edit.strand = strand, edit.attributeClass = attributeClass;
        return MakeTextCommand(kClearTextAttrCmdBoss, story, edit);
    }
    // Looks in the strand that the attribute class belongs to, so callers need not know whether it
    // is a paragraph or a character attribute. Returns nil for a nil story or a story without that
    // strand.
    IPMUnknown* QueryAttributeAt(ITextModel* story, TextIndex at, ClassID attributeClass, PMIID interfaceID) override
    {
        if (story == nullptr)
            return nullptr;
        const ClassID strand = IsParagraphAttribute(attributeClass) ? kParaAttrStrandBoss : kCharAttrStrandBoss;
        InterfacePtr<IAttributeStrand> attributes(
            static_cast<IAttributeStrand*>(story->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
        return attributes != nullptr ? attributes->QueryAttributeAt(at, attributeClass, interfaceID) : nullptr;
    }
    bool16 IsParagraphAttribute(ClassID attributeClass) override
    {
        // The answer comes from an instance, so a temporary attribute is created just to be asked.
        // A class that gives no IAttrReport counts as a character attribute.
        InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(::CreateObject(attributeClass, IID_IATTRREPORT)));
        return report != nullptr ? report->IsParagraphAttribute() : kFalse;
    }
};

// The multi-column item of a text frame (the frame item or the item itself).
InterfacePtr<IMultiColumnTextFrame> ColumnsOf(const UIDRef& frame)
{
    // Accepts either end of the pair: an item that carries the interface itself is used directly,
    // otherwise its first child is tried. A frame without children, or whose first child has no
    // columns, gives an empty pointer.
    InterfacePtr<IMultiColumnTextFrame> columns(frame, UseDefaultIID());
    if (columns != nullptr)
        return columns;
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (node == nullptr || node->GetChildCount() < 1)
        return InterfacePtr<IMultiColumnTextFrame>();
    return InterfacePtr<IMultiColumnTextFrame>(UIDRef(frame.GetDataBase(), node->GetChildUID(0)), UseDefaultIID());
}

class TextUtilsImpl : public CPMUnknown<ITextUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Normalises a reference to the frame item. A multi-column item is answered with its parent in
    // the hierarchy; an item whose first child is a multi-column item is already the frame and
    // comes back unchanged. Anything else, or a multi-column item without a parent, gives an empty
    // UIDRef.
    UIDRef GetTextFrameItem(const UIDRef& frameOrColumns) override
    {
        InterfacePtr<IMultiColumnTextFrame> columns(frameOrColumns, UseDefaultIID());
        if (columns == nullptr)
            return ColumnsOf(frameOrColumns) != nullptr ? frameOrColumns : UIDRef();
        InterfacePtr<IHierarchy> node(columns, UseDefaultIID());
        const UID parent = node != nullptr ? node->GetParentUID() : kInvalidUID;
        return parent != kInvalidUID ? UIDRef(frameOrColumns.GetDataBase(), parent) : UIDRef();
    }
    ITextModel* QueryTextModel(const UIDRef& frame) override
    {
        InterfacePtr<IMultiColumnTextFrame> columns = ColumnsOf(frame);
        return columns != nullptr ? columns->QueryTextModel() : nullptr;
    }
    // Creates the frame and inserts its text as one command sequence, so a failure in either step
    // aborts both. The story is not chosen here: the create command makes one and hands it back
    // through ICreateFrameData. Returns an empty UIDRef on failure.
    UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& bounds, const WideString& text, int32 columns,
        const PMReal& gutter) override
    {
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        if (sequence == nullptr)
            return UIDRef();
        sequence->SetName("New Text Frame");
        UIDRef frame;
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateTextFrameCmdBoss));
        InterfacePtr<INewPageItemCmdData> item(create, UseDefaultIID());
        InterfacePtr<ITextColumnData> columnData(create, UseDefaultIID());
        InterfacePtr<ICreateFrameData> created(create, UseDefaultIID());
        if (item != nullptr && columnData != nullptr && created != nullptr) {
            // Only the two opposite corners are passed; CreateTextFrameCmd::Do expands them to a
            // four-point rectangle.
            item->Set(parent, kSplineItemBoss, {{bounds.LeftTop(), bounds.RightBottom()}}, IPathUtils::kTextFrame);
            columnData->SetNumberOfColumns(columns);
            columnData->SetGutter(gutter);
            if (CmdUtils::ProcessCommand(create) == kSuccess) {
                // The item list and the story in ICreateFrameData are filled by the command's Do,
                // so both may be read only after it succeeded.
                frame = create->GetItemList()->GetRef(0);
                InterfacePtr<ITextModelCmds> commands(created->GetStory(), UseDefaultIID());
                InterfacePtr<ICommand> insert(
                    commands != nullptr && !text.empty() ? commands->InsertCmd(0, std::make_shared<WideString>(text))
                                                         : nullptr);
                // Empty text makes no insert command and the frame stands as it is. A story
                // without ITextModelCmds counts as a failure even then.
                if (commands == nullptr || (insert != nullptr && CmdUtils::ProcessCommand(insert) != kSuccess))
                    frame = UIDRef();
            }
        }
        // An empty reference here covers missing interfaces, a failed create command and a failed
        // insert alike. The sequence was begun above, so it has to be aborted before returning.
        if (frame == UIDRef()) {
            CmdUtils::AbortCommandSequence(sequence);
            return UIDRef();
        }
        return CmdUtils::EndCommandSequence(sequence) == kSuccess ? frame : UIDRef();
    }
};

// Carries data both ways on the create command: a caller may put a story in beforehand, and Do
// writes back the story actually used and the multi-column item.
class CreateFrameDataImpl : public CPMUnknown<ICreateFrameData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetStory() const override { return m_story; }
    void SetStory(const UIDRef& story) override { m_story = story; }
    UIDRef GetMultiColumnItem() const override { return m_columns; }
    void SetMultiColumnItem(const UIDRef& item) override { m_columns = item; }

private:
    UIDRef m_story, m_columns;
};

class TextColumnDataImpl : public CPMUnknown<ITextColumnData> {
public:
    using CPMUnknown::CPMUnknown;
    // Without defaults the initial values stay: one column and a gutter of 12.
    void SetUp(const ITextOptions* defaults) override
    {
        if (defaults != nullptr)
            m_columns = defaults->GetNumberOfColumns(), m_gutter = defaults->GetGutter();
    }
    int32 GetNumberOfColumns() const override { return m_columns; }
    // A frame has at least one column, so 0 or -3 is stored as 1.
    void SetNumberOfColumns(int32 columns) override { m_columns = columns < 1 ? 1 : columns; }
    PMReal GetGutter() const override { return m_gutter; }
    void SetGutter(const PMReal& gutter) override { m_gutter = gutter; }

private:
    int32 m_columns = 1;
    PMReal m_gutter = 12;
};

// A new empty story of the document, entered in its story list.
UID NewStory(IDataBase* dataBase)
{
    // The UID is checked together with the story list, and kInvalidUID is returned if either is
    // absent. The caller tests for that value before attaching the story to a frame.
    const UID story = dataBase->NewUID(kTextStoryBoss);
    InterfacePtr<IStoryList> stories(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    if (story == kInvalidUID || stories == nullptr)
        return kInvalidUID;
    stories->AddStory(story);
    return story;
}

// Makes a text frame: the spline item (by the new-spline-item command), its multi-column item
// with the command's columns, and a new story (or the one given in ICreateFrameData).
class CreateTextFrameCmd : public Command {
public:
    using Command::Command;

protected:
    // Runs in a fixed order: the spline item first, since the multi-column item is looked up
    // through it, then the story, then the link between the two. The results are published last,
    // so they are set only when the steps before them succeeded.
    void Do() override
    {
        InterfacePtr<INewPageItemCmdData> item(this, UseDefaultIID());
        InterfacePtr<ITextColumnData> columnData(this, UseDefaultIID());
        InterfacePtr<ICreateFrameData> created(this, UseDefaultIID());
        if (item == nullptr || columnData == nullptr || created == nullptr)
            return Fail();
        // The parent decides the document: its database is where the story is looked for or
        // created.
        IDataBase* dataBase = item->GetParent().GetDataBase();
        InterfacePtr<ICommand> spline(CmdUtils::CreateCommand(kNewSplineItemCmdBoss));
        InterfacePtr<INewPageItemCmdData> splineData(spline, UseDefaultIID());
        if (dataBase == nullptr || splineData == nullptr)
            return Fail();
        // Two points are the corners of a rectangle.
        std::vector<std::vector<PMPoint>> paths = item->GetPaths();
        // For example, the corners (10,20) and (110,70) become (10,20), (110,20), (110,70),
        // (10,70). Paths with any other number of points are passed on unchanged.
        for (auto& path : paths)
            if (path.size() == 2)
                path = {path[0], PMPoint(path[1].X(), path[0].Y()), path[1], PMPoint(path[0].X(), path[1].Y())};
        splineData->Set(item->GetParent(), item->GetItemClass(), paths, IPathUtils::kTextFrame);
        // Exactly one item is expected, because the frame is taken from index 0 and becomes this
        // command's only result.
        if (CmdUtils::ProcessCommand(spline) != kSuccess || spline->GetItemList()->Length() != 1)
            return Fail();
        const UIDRef frame = spline->GetItemList()->GetRef(0);
        InterfacePtr<IMultiColumnTextFrame> columns = ColumnsOf(frame);
        if (columns == nullptr)
            return Fail();
        UIDRef story = created->GetStory();
        // A given story is used only if it lies in the parent's database and really has a text
        // model. The link below is stored as a bare UID, which would mean a different object in
        // another database. An unset story also ends up here and gets a new one.
        if (story.GetDataBase() != dataBase || InterfacePtr<ITextModel>(story, UseDefaultIID()) == nullptr)
            story = UIDRef(dataBase, NewStory(dataBase));
        if (story.GetUID() == kInvalidUID)
            return Fail();
        columns->SetColumns(columnData->GetNumberOfColumns(), columnData->GetGutter());
        columns->SetTextModelUID(story.GetUID());
        // Written back even when the caller supplied the story, so CreateTextFrame can read it
        // without knowing which case applied.
        created->SetStory(story);
        created->SetMultiColumnItem(::GetUIDRef(columns));
        SetItemList(UIDList(frame));
    }
    PMString* CreateName() override { return new PMString("New Text Frame"); }
};

// Remembers the focused text as a UIDRef and a range, not as a story pointer. The story is
// instantiated again on each query, and the range is fitted to its current length when read, so an
// edit after SetTextFocus cannot leave GetRange pointing past the text.
class TextTargetImpl : public CPMUnknown<ITextTarget> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTextFocus(const UIDRef& story, const RangeData& range, int32) override
    {
        m_story = story, m_range = range;
    }
    void ClearTextFocus() override { m_story = UIDRef(), m_range = RangeData(); }
    // Focus means that the stored story can still be instantiated; a stored reference alone is not
    // enough.
    bool16 HasTextFocus() const override
    {
        InterfacePtr<ITextModel> story(QueryTextModel());
        return story != nullptr ? kTrue : kFalse;
    }
    UIDRef GetTextModelRef() const override { return m_story; }
    ITextModel* QueryTextModel() const override
    {
        // After ClearTextFocus the reference has no database, and nothing may be instantiated
        // through it.
        return m_story.GetDataBase() != nullptr ? static_cast<ITextModel*>(m_story.Instantiate(IID_ITEXTMODEL))
                                               : nullptr;
    }
    RangeData GetRange() const override
    {
        InterfacePtr<ITextModel> story(QueryTextModel());
        if (story == nullptr)
            return RangeData();
        // Positions are limited to the last character's index. With a length of 10, a stored range
        // 4 to 25 is returned as 4 to 9, and 20 to 25 as 9 to 9. The start is fitted first because
        // it is the lower limit for the end.
        const TextIndex last = story->TotalLength() - 1;
        const TextIndex start = std::clamp(m_range.Start(), 0, last);
        return RangeData(start, std::clamp(m_range.End(), start, last), m_range.GetLean());
    }
    InDesign::TextRange GetTextRange() const override
    {
        InterfacePtr<ITextModel> story(QueryTextModel());
        return InDesign::TextRange(story.get(), GetRange());
    }

private:
    UIDRef m_story;
    RangeData m_range;
};

// Applies the paragraph start to whatever the ITextTarget on the same object focuses. It needs a
// live focus: without a story it returns kFailure and no command is run.
class ParaStartTargetImpl : public CPMUnknown<IParaStartTarget> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode SetParagraphStart(int32 paragraphStart) override
    {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextModel> story(target != nullptr ? target->QueryTextModel() : nullptr);
        InterfacePtr<ITextAttrInt16> start(
            static_cast<ITextAttrInt16*>(::CreateObject(kTextAttrParaStartBoss, IID_ITEXTATTRINT16)));
        if (story == nullptr || start == nullptr)
            return kFailure;
        start->SetInt16(int16(paragraphStart));
        // This is the range already fitted to the story, so the command gets positions that exist
        // now. The target is known to be non-nil here, since the story was obtained through it.
        const RangeData range = target->GetRange();
        InterfacePtr<ICommand> apply(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(
            story, range.Start(), range.Length(), start, kParaAttrStrandBoss));
        return apply != nullptr ? CmdUtils::ProcessCommand(apply) : kFailure;
    }
};

} // namespace

// The list is built on the first call and then kept, so the returned reference stays valid between
// calls.
const std::vector<ImplementationFactory>& TextUtilityFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<TextAttrUtilsImpl>(kTextAttrUtilsImpl),
        MakeFactory<TextUtilsImpl>(kTextUtilsImpl),
        MakeFactory<CreateFrameDataImpl>(kCreateFrameDataImpl),
        MakeFactory<TextColumnDataImpl>(kTextColumnDataImpl),
        MakeFactory<CreateTextFrameCmd>(kCreateTextFrameCmdImpl),
        MakeFactory<TextTargetImpl>(kTextTargetImpl),
        MakeFactory<ParaStartTargetImpl>(kParaStartTargetImpl),
    };
    return factories;
}

} // namespace kx
