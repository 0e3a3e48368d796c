// Text frames in documents: threading across pages, overset facts, breaks, inline heights,
// frame options and insets, and undo of link and unlink.

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "IDocFontMgr.h"
#include "IInlineData.h"
#include "IStoryList.h"
#include "IWaxRun.h"
#include "document/UndoRecorder.h"
#include "text/TextFixture.h"

namespace kx::test {

namespace {

// Filler text of `paragraphs` paragraphs that each end in a return. Zero gives an empty string;
// otherwise the closing return of the story forms one more, empty paragraph after it.
std::string Body(int paragraphs)
{
    std::string text;
    for (int p = 0; p < paragraphs; ++p)
        text += "Chairs, tables and lamps of the autumn catalogue, each with its price and its number. "
                "Every record fills a line or two of this frame.\r";
    return text;
}

// Adds two spreads to the one in the base document, so a thread can run over three pages.
class TextFrameThreadTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        ASSERT_EQ(AddSpread(), kSuccess);
        ASSERT_EQ(AddSpread(), kSuccess);
    }
    // A text frame on spread `spread` (one page each) with `text`.
    UIDRef FrameOn(int32 spread, const char* text, InterfacePtr<ITextModel>& story, PMRect bounds = PMRect(36, 36, 336, 236))
    {
        // The temporary spread pointer lives until the end of the whole declaration, long enough
        // for its page UID to be used.
        InterfacePtr<IGeometry> page(DataBase(), InterfacePtr<ISpread>(SpreadRef(spread), UseDefaultIID())->GetNthPageUID(0),
            UseDefaultIID());
        const PMRect pageBounds = page->GetPathBoundingBox(InnerToPasteboardMatrix(page));
        bounds.MoveRel(pageBounds.Left(), pageBounds.Top());
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(spread), bounds, WideString(text));
        story.reset(Utils<ITextUtils>()->QueryTextModel(frame));
        return frame;
    }
    static InterfacePtr<IMultiColumnTextFrame> Columns(const UIDRef& frame)
    {
        InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
        // The page item's first child is the multi-column frame, which knows the text span, the
        // columns and the thread.
        return InterfacePtr<IMultiColumnTextFrame>(frame.GetDataBase(), node->GetChildUID(0), UseDefaultIID());
    }
    // Cuts the thread behind `frame`. That frame and those before it keep the story, while the
    // next one starts a new story.
    static ErrorCode Unlink(const UIDRef& frame)
    {
        InterfacePtr<ICommand> unlink(CmdUtils::CreateCommand(kTextUnlinkCmdBoss));
        unlink->SetItemList(UIDList(frame));
        return CmdUtils::ProcessCommand(unlink);
    }
    // "start+span" of each frame of the story's thread.
    static std::string Spans(const ITextModel* story)
    {
        InterfacePtr<IFrameList> frames(story->QueryFrameList());
        std::string spans;
        for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
            InterfacePtr<ITextFrameColumn> frame(frames->QueryNthFrame(i));
            // A frame that shows 11 characters followed by an empty one gives "0+11 11+0", so a
            // single string comparison covers the number of frames, the order and the text breaks.
            spans += (i > 0 ? " " : "") + std::to_string(frame->TextStart()) + "+" + std::to_string(frame->TextSpan());
        }
        return spans;
    }
    bool Undo() { return CmdUtils::UndoLastStep(Document()); }
    bool Redo() { return CmdUtils::RedoLastStep(Document()); }
};

} // namespace

TEST_F(TextFrameThreadTest, FrameShowsItsTextAndTellsItsLastCharacter)
{
    InterfacePtr<ITextModel> story;
    const UIDRef frame = FrameOn(0, "Chair\rTable\r", story);
    InterfacePtr<IMultiColumnTextFrame> columns = Columns(frame);
    EXPECT_EQ(columns->TextStart(), 0);
    // "Chair\rTable\r" is 12 characters and the closing return makes 13, all of them shown.
    EXPECT_EQ(columns->TextSpan(), story->TotalLength());
    EXPECT_EQ(columns->GetFirstFrameIndex(), 0);
    InterfacePtr<IFrameList> frames(columns->QueryFrameList());
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->GetFrameCount(), 1);
    EXPECT_EQ(frames->GetFrameIndex(columns->GetFirstColumnUID()), 0);
    EXPECT_FALSE(frames->IsOverset());
    // -1 means that no frame is waiting to be composed.
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), -1);

    // Three lines of 12 points with automatic leading.
    InterfacePtr<IWaxStrand> wax(story, UseDefaultIID());
    // The third line holds the closing return alone.
    ASSERT_EQ(wax->GetLineCount(), 3);
    InterfacePtr<IWaxLine> second(wax->QueryNthLine(1));
    // "Chair\r" takes up 0 to 5, so the second line starts at 6 and also spans six characters.
    EXPECT_EQ(second->GetTextOrigin(), 6);
    EXPECT_EQ(second->GetTextSpan(), 6);
    // Automatic leading is 120 percent of the type size: 12 × 1.2 = 14.4. The second line starts
    // where the first one ends.
    EXPECT_DOUBLE_EQ(second->GetBottom() - second->GetTop(), 14.4);
    EXPECT_DOUBLE_EQ(second->GetTop(), 14.4);
    EXPECT_EQ(wax->FindLine(8), 1);
}

TEST_F(TextFrameThreadTest, ThreadedFramesCarryTheStoryOverThreePages)
{
    InterfacePtr<ITextModel> story, second, third;
    const UIDRef a = FrameOn(0, Body(12).c_str(), story);
    const UIDRef b = FrameOn(1, "", second);
    const UIDRef c = FrameOn(2, "", third);
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    EXPECT_TRUE(frames->IsOverset());
    // Counts the stories while the two empty frames still own one each; both stories disappear
    // when the frames are linked.
    const int32 stories = InterfacePtr<IStoryList>(m_document, UseDefaultIID())->GetAllTextModelCount();

    ASSERT_EQ(Link(a, b), kSuccess);
    ASSERT_EQ(Link(b, c), kSuccess);
    EXPECT_EQ(frames->GetFrameCount(), 3);
    InterfacePtr<ITextModel> shown(Columns(c)->QueryTextModel());
    // Pointer equality is meant here: the third frame must lead to the same story object, not to
    // one with equal text.
    EXPECT_EQ(shown.get(), story.get());
    EXPECT_EQ(InterfacePtr<IStoryList>(m_document, UseDefaultIID())->GetAllTextModelCount(), stories - 2);
    EXPECT_FALSE(frames->IsOverset());

    // The frames show consecutive text; the last one shows the end.
    InterfacePtr<IMultiColumnTextFrame> ca = Columns(a), cb = Columns(b), cc = Columns(c);
    EXPECT_EQ(ca->TextStart(), 0);
    EXPECT_GT(ca->TextSpan(), 0);
    // The first frame starts at 0, so its span is also the position where the second one has to go
    // on.
    EXPECT_EQ(cb->TextStart(), ca->TextSpan());
    EXPECT_GT(cb->TextSpan(), 0);
    EXPECT_EQ(cc->TextStart(), cb->TextStart() + cb->TextSpan());
    // The last index shown by the third frame must be the last index of the story, the closing
    // return included.
    EXPECT_EQ(cc->TextStart() + cc->TextSpan() - 1, story->TotalLength() - 1);
    EXPECT_EQ(cc->GetFirstFrameIndex(), 2);
    EXPECT_EQ(ca->GetFirstFrameIndex(), 0);

    // Each frame of 200 points holds 13 lines of 14.4 points.
    InterfacePtr<ITextFrameColumn> first(frames->QueryNthFrame(0));
    // 13 × 14.4 = 187.2 fits into 200 points, while a fourteenth line would need 201.6.
    EXPECT_EQ(first->GetLineCount(), 13);
}

TEST_F(TextFrameThreadTest, LinkAndUnlinkUndoAndRedo)
{
    InterfacePtr<ITextModel> story, other;
    const UIDRef a = FrameOn(0, Body(8).c_str(), story);
    const UIDRef b = FrameOn(1, "", other);
    const UID otherStory = ::GetUID(other);
    // The link removes this story, so its reference is given up first and just the UID is kept.
    other.reset();
    const std::string alone = Spans(story);

    ASSERT_EQ(Link(a, b), kSuccess);
    const std::string linked = Spans(story);
    EXPECT_NE(linked, alone);
    EXPECT_FALSE(DataBase()->IsValidUID(otherStory));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Spans(story), alone);
    // Undo must bring back the removed story under its old UID, because the frame refers to it by
    // that number.
    EXPECT_TRUE(DataBase()->IsValidUID(otherStory));
    EXPECT_EQ(Columns(b)->GetTextModelUID(), otherStory);
    EXPECT_TRUE(InterfacePtr<IFrameList>(story->QueryFrameList())->IsOverset());

    ASSERT_TRUE(Redo());
    EXPECT_EQ(Spans(story), linked);
    EXPECT_FALSE(InterfacePtr<IFrameList>(story->QueryFrameList())->IsOverset());

    ASSERT_EQ(Unlink(a), kSuccess);
    EXPECT_EQ(Spans(story), alone);
    // Unlinking does not leave the second frame without a story: it gets one that is empty except
    // for the closing return.
    EXPECT_NE(Columns(b)->GetTextModelUID(), ::GetUID(story));
    InterfacePtr<ITextModel> split(Columns(b)->QueryTextModel());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->TotalLength(), 1);
    EXPECT_EQ(Columns(b)->GetFirstFrameIndex(), 0);

    // Takes back the unlink alone, so the thread is linked again as it was after the redo.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Spans(story), linked);
    EXPECT_EQ(Columns(b)->GetTextModelUID(), ::GetUID(story));
}

TEST_F(TextFrameThreadTest, ThreadingFrameAfterFrameUndoesAndRedoesExactly)
{
    InterfacePtr<ITextModel> story, other;
    std::vector<UIDRef> frames = {FrameOn(0, Body(30).c_str(), story)};
    // Frames 1 to 5 go to spreads 1, 2, 0, 1, 2; from 3 on they sit 100 points lower. Frame 4, for
    // example, is on spread 1 from 136 to 226, below frame 1 there.
    for (int32 i = 1; i < 6; ++i)
        frames.push_back(FrameOn(i % 3, "", other, PMRect(36, 36 + 100 * (i / 3), 336, 126 + 100 * (i / 3))));
    std::vector<std::vector<uint8>> states = {Image()};
    for (std::size_t i = 1; i < frames.size(); ++i) {
        ASSERT_EQ(Link(frames[i - 1], frames[i]), kSuccess);
        states.push_back(Image());
    }
    // Splits the thread of six into frames 0 to 2, which keep the story, and frames 3 to 5.
    ASSERT_EQ(Unlink(frames[2]), kSuccess);
    states.push_back(Image());
    // Steps that change the thread and the text, in either order.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Joins the two halves again, changes the text while they are linked, and then cuts at the
    // same place. Grouped in a sequence, the three commands form one undo step.
    ASSERT_EQ(Link(frames[2], frames[3]), kSuccess);
    ASSERT_EQ(Process(Insert(story, 5, "Sofas. ")), kSuccess);
    ASSERT_EQ(Unlink(frames[2]), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    states.push_back(Image());
    sequence = CmdUtils::BeginCommandSequence();
    // The same kinds of change with the text edit first, so the restored text and thread cannot
    // depend on one fixed order.
    ASSERT_EQ(Process(Insert(story, 0, "Rugs. ")), kSuccess);
    ASSERT_EQ(Link(frames[2], frames[3]), kSuccess);
    ASSERT_EQ(Unlink(frames[2]), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    states.push_back(Image());
    // A failing step after a link leaves the document as it was.
    sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Link(frames[2], frames[3]), kSuccess);
    // The last frame of the first half would lead back to its head. The refusal makes the whole
    // sequence fail, and the link made before it is rolled back as well.
    EXPECT_NE(Link(frames[3], frames[0]), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kFailure);
    EXPECT_EQ(Image(), states.back());
    EXPECT_EQ(InterfacePtr<IFrameList>(story->QueryFrameList())->GetFrameCount(), 3);

    // Nine images mean eight steps: five links, one unlink and two sequences. The condition
    // decrements before the body runs, so `i` goes from 7 to 0. The failed sequence must not have
    // added a step, or the images would be off by one.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Image(), states[i]) << "undone to state " << i;
    }
    EXPECT_EQ(InterfacePtr<IFrameList>(story->QueryFrameList())->GetFrameCount(), 1);
    // Redo walks the same images forward, from the first link to the last sequence.
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(Redo());
        EXPECT_EQ(Image(), states[i]) << "redone to state " << i;
    }
}

TEST_F(TextFrameThreadTest, LinkKeepsNoUndoImageOfTheStoryText)
{
    InterfacePtr<ITextModel> story, other;
    const UIDRef a = FrameOn(0, Body(60).c_str(), story);
    const UIDRef b = FrameOn(1, "", other);
    const UIDRef c = FrameOn(2, "", other);
    // Releases the empty story of `c`, which the second link will remove.
    other.reset();
    UndoRecorder& recorder = UndoRecorder::Instance();
    DocumentDataBase* dataBase = DocumentDataBase::Of(DataBase());
    // The text length is the yardstick. Even at one byte per character a kept copy of the text
    // would be four times the limit used below.
    const std::size_t text = static_cast<std::size_t>(story->TotalLength());

    ASSERT_EQ(Process(Insert(story, 0, "Lamps. ")), kSuccess);
    EXPECT_LT(recorder.UndoImageBytes(dataBase), text / 4); // a text edit keeps the range it changed
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}}) {
        ASSERT_EQ(Link(from, to), kSuccess);
        // The frame list, the frame and the emptied story are kept, not the story's text.
        EXPECT_LT(recorder.UndoImageBytes(dataBase), text / 4);
    }
    // Cutting behind the first frame gives the later frames a new story, and that must not store
    // the long text either.
    ASSERT_EQ(Unlink(a), kSuccess);
    EXPECT_LT(recorder.UndoImageBytes(dataBase), text / 4);
}

TEST_F(TextFrameThreadTest, LinkRefusesAFrameWithTextAndLoops)
{
    InterfacePtr<ITextModel> story, other;
    const UIDRef a = FrameOn(0, "One\r", story);
    const UIDRef b = FrameOn(1, "Two\r", other);
    const UID storyOfB = ::GetUID(other.get());
    const UIDRef c = FrameOn(2, "", other);
    EXPECT_NE(Link(a, b), kSuccess);
    // A refused link must leave the frame with its own story and the first thread with one frame.
    EXPECT_EQ(Columns(b)->GetTextModelUID(), storyOfB);
    EXPECT_EQ(InterfacePtr<IFrameList>(story->QueryFrameList())->GetFrameCount(), 1);
    ASSERT_EQ(Link(a, c), kSuccess);
    // Repeating an existing link is accepted, so callers need not check for it first.
    EXPECT_EQ(Link(a, c), kSuccess); // already the next frame
    EXPECT_NE(Link(c, a), kSuccess); // would close a loop
    EXPECT_NE(Link(a, a), kSuccess);
}

TEST_F(TextFrameThreadTest, ColumnBreakAndPageBreakMoveTheText)
{
    InterfacePtr<ITextModel> story, other;
    // The column break is at index 4 and the page break at 10, so the three parts start at 0, 5
    // and 11.
    const UIDRef a = FrameOn(0, "Left\x1D" "Right\x18" "Next page\r", story);
    const UIDRef b = FrameOn(0, "", other, PMRect(36, 300, 336, 400)); // same page
    const UIDRef c = FrameOn(1, "", other);
    InterfacePtr<ICommand> options(CmdUtils::CreateCommand(kFrameOptionsCmdBoss));
    InterfacePtr<ITextFrameOptionsData> data(options, IID_ITEXTFRAMEPARENT);
    data->SetNumberOfColumns(2);
    data->SetGutter(20);
    options->SetItemList(UIDList(a));
    ASSERT_EQ(CmdUtils::ProcessCommand(options), kSuccess);
    // The thread deliberately goes through a frame on the same page, which the page break has to
    // pass over.
    ASSERT_EQ(Link(a, b), kSuccess);
    ASSERT_EQ(Link(b, c), kSuccess);

    InterfacePtr<IWaxStrand> wax(story, UseDefaultIID());
    ASSERT_EQ(wax->GetLineCount(), 4); // the last line holds the story's closing character
    InterfacePtr<IWaxLine> right(wax->QueryNthLine(1));
    EXPECT_EQ(right->GetTextOrigin(), 5);
    // The column break sends this line to the top of the second column, so it starts at height 0
    // and not below "Left".
    EXPECT_DOUBLE_EQ(right->GetTop(), 0);
    EXPECT_DOUBLE_EQ(right->GetXPosition(), 160); // (300 - 20) / 2 + 20
    // "Left" with its break is 5 characters and "Right" with its break is 6, together 11.
    EXPECT_EQ(Columns(a)->TextSpan(), 11);
    // An empty span shows that the text skipped this frame; the next frame starts at 11, where the
    // first one stopped.
    EXPECT_EQ(Columns(b)->TextSpan(), 0);
    EXPECT_EQ(Columns(c)->TextStart(), 11);
    EXPECT_FALSE(InterfacePtr<IFrameList>(story->QueryFrameList())->IsOverset());
    InterfacePtr<ITextColumnSizer> sizer(Columns(a), UseDefaultIID());
    EXPECT_EQ(sizer->GetNumberOfColumns(), 2);
    EXPECT_DOUBLE_EQ(sizer->GetColumnWidth(), 140);
}

TEST_F(TextFrameThreadTest, InlineItemOf50PointsMakesItsLine50PointsHigh)
{
    InterfacePtr<ITextModel> story;
    // The placeholder U+FFFC is already in the text at index 7, right after "Before\r". The
    // command below therefore runs alone, without the insert that `Anchor` does first.
    FrameOn(0, "Before\r\xEF\xBF\xBC after\r", story);
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), PMRect(400, 400, 440, 450));
    InterfacePtr<ICommand> anchor(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
    InterfacePtr<IRangeData> range(anchor, UseDefaultIID());
    InterfacePtr<IUIDData> data(anchor, UseDefaultIID());
    range->Set(7, 7);
    data->Set(item);
    anchor->SetItemList(UIDList(::GetUIDRef(story)));
    ASSERT_EQ(CmdUtils::ProcessCommand(anchor), kSuccess);

    InterfacePtr<IWaxStrand> wax(story, UseDefaultIID());
    ASSERT_EQ(wax->GetLineCount(), 3);
    InterfacePtr<IWaxLine> first(wax->QueryNthLine(0)), second(wax->QueryNthLine(1)), third(wax->QueryNthLine(2));
    EXPECT_DOUBLE_EQ(first->GetBottom() - first->GetTop(), 14.4);
    EXPECT_DOUBLE_EQ(second->GetBottom() - second->GetTop(), 50);
    // The item stands on the baseline: 14.4 for the first line plus 50 for the item gives 64.4,
    // which is also where the next line begins.
    EXPECT_DOUBLE_EQ(second->GetBaseline(), 64.4);
    EXPECT_DOUBLE_EQ(third->GetTop(), 64.4);
}

TEST_F(TextFrameThreadTest, OversetFollowsEditsAndInsets)
{
    InterfacePtr<ITextModel> story;
    const UIDRef frame = FrameOn(0, "One\rTwo\r", story, PMRect(36, 36, 336, 66)); // 30 points: 2 lines
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    // Two lines take 28.8 of the 30 points. The closing return on a third line does not count as
    // overset.
    EXPECT_FALSE(frames->IsOverset());
    ASSERT_EQ(Process(Insert(story, 8, "Three\r")), kSuccess);
    // An edit only marks the thread as damaged from frame 0 on. Asking `IsOverset` composes it,
    // after which the index is -1 again, so the order of these three checks matters.
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), 0);
    EXPECT_TRUE(frames->IsOverset());
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), -1);
    // "One\rTwo\r" is eight characters; "Three" would need a third line ending at 43.2.
    EXPECT_EQ(frames->GetShownLength(), 8);
    ASSERT_TRUE(Undo());
    EXPECT_FALSE(frames->IsOverset());

    // An inset of 10 points on top leaves room for one line.
    InterfacePtr<ICommand> inset(CmdUtils::CreateCommand(kInsetFrameCmdBoss));
    InterfacePtr<IRectCmdData> rect(inset, UseDefaultIID());
    // The order is left, top, right, bottom, so the 10 is the top inset.
    rect->Set(PMRect(0, 10, 0, 0));
    inset->SetItemList(UIDList(frame));
    ASSERT_EQ(CmdUtils::ProcessCommand(inset), kSuccess);
    // The inset leaves 20 points, where one 14.4-point line fits and a second would end at 28.8.
    EXPECT_TRUE(frames->IsOverset());
    InterfacePtr<ITextInset> insets(frame, UseDefaultIID());
    EXPECT_EQ(insets->GetInset(), PMRect(0, 10, 0, 0));
    ASSERT_TRUE(Undo());
    EXPECT_FALSE(frames->IsOverset());
    EXPECT_EQ(insets->GetInset(), PMRect(0, 0, 0, 0));
}

TEST_F(TextFrameThreadTest, MissingFontFallsBackToTheDefault)
{
    InterfacePtr<ITextModel> story, other;
    // Both frames have the same text and size; this one keeps the default font and serves as the
    // measure for the other.
    FrameOn(0, Body(3).c_str(), story);
    FrameOn(1, Body(3).c_str(), other);
    // Chosen by name as the text model keeps it; no such family is installed.
    InterfacePtr<IDocFontMgr> fonts(Document()->GetDocWorkSpace(), UseDefaultIID());
    ASSERT_NE(fonts, nullptr);
    // The font group is made from the name alone, so the attribute has a valid UID although the
    // family cannot be found.
    const UID group = fonts->GetFontGroupUID(PMString("No Such Family 12345"), kTrue);
    auto family = MakeAttribute<ITextAttrUID>(kTextAttrFontFamilyBoss);
    family->SetUIDData(group);
    // The length leaves out the closing return, so the attribute covers just the visible
    // paragraphs.
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(other, 0, other->TotalLength() - 1, family,
                  kCharAttrStrandBoss)),
        kSuccess);
    InterfacePtr<IWaxStrand> expected(story, UseDefaultIID()), actual(other, UseDefaultIID());
    ASSERT_EQ(actual->GetLineCount(), expected->GetLineCount());
    for (int32 i = 0; i < actual->GetLineCount(); ++i) {
        InterfacePtr<IWaxLine> a(actual->QueryNthLine(i)), e(expected->QueryNthLine(i));
        // Equal spans mean the same line breaks, and equal widths mean the same glyph measures,
        // which together show that the default font was used.
        EXPECT_EQ(a->GetTextSpan(), e->GetTextSpan()) << i;
        EXPECT_EQ(a->GetWidth(), e->GetWidth()) << i;
    }
}

} // namespace kx::test
