// Text on a path: put on an item's path by one command, composed as one line as long as the
// path, overset beyond it.

#include "CmdUtils.h"
#include "IFrameList.h"
#include "ITextOnPath.h"
#include "text/TextFixture.h"

namespace kx::test {

namespace {

// `AddTextOnPath` hands back the bare error code, unlike the fixture's `NewTextOnPath`, so a test
// can check that a second attempt is refused.
class TextFrameOnPathTest : public TextFixture {
protected:
    static ErrorCode AddTextOnPath(const UIDRef& item)
    {
        InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddTextOnPathCmdBoss));
        add->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(add);
    }
    static InterfacePtr<ITextFrameColumn> TextOnPath(const UIDRef& item)
    {
        // Gives nil both for an item without this interface and for one whose path has no text
        // yet.
        InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
        return InterfacePtr<ITextFrameColumn>(
            onPath != nullptr ? static_cast<ITextFrameColumn*>(onPath->QueryTextOnPath(IID_ITEXTFRAMECOLUMN)) : nullptr);
    }
};

} // namespace

TEST_F(TextFrameOnPathTest, TextRunsAlongThePathAndOversetsBeyondIt)
{
    // A square of 50 points: 200 points of path.
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), PMRect(100, 100, 150, 150));
    InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
    ASSERT_NE(onPath, nullptr);
    EXPECT_EQ(onPath->GetTextOnPathUID(), kInvalidUID);
    EXPECT_EQ(TextOnPath(item), nullptr);

    ASSERT_EQ(AddTextOnPath(item), kSuccess);
    EXPECT_NE(onPath->GetTextOnPathUID(), kInvalidUID);
    EXPECT_NE(AddTextOnPath(item), kSuccess); // once per item
    InterfacePtr<ITextFrameColumn> top = TextOnPath(item);
    ASSERT_NE(top, nullptr);
    InterfacePtr<ITextModel> story(top->QueryTextModel());
    ASSERT_NE(story, nullptr);
    // A new story on a path holds nothing but its closing return.
    EXPECT_EQ(story->TotalLength(), 1);
    InterfacePtr<ITOPFrameData> data(top, UseDefaultIID());
    EXPECT_EQ(data->GetMainItemUID(), item.GetUID());
    EXPECT_DOUBLE_EQ(data->GetPathLength(), 200);
    EXPECT_EQ(top->GetFrameItem(), item);

    ASSERT_EQ(Process(Insert(story, 0, "Sale")), kSuccess);
    EXPECT_EQ(top->TextStart(), 0);
    // "Sale" and the closing return make a span of 5, so the whole story is shown.
    EXPECT_EQ(top->TextSpan(), story->TotalLength());
    EXPECT_EQ(top->GetLineCount(), 1);
    InterfacePtr<IFrameList> frames(top->QueryFrameList());
    EXPECT_FALSE(frames->IsOverset());

    // Index 4 is right after "Sale" and before the closing return, so the sentence simply
    // continues.
    ASSERT_EQ(Process(Insert(story, 4, " of chairs, tables, lamps and everything else in the autumn catalogue")), kSuccess);
    EXPECT_TRUE(frames->IsOverset());
    EXPECT_EQ(top->GetLineCount(), 1);
    EXPECT_GT(top->TextSpan(), 20);
    // The span must stop before the last visible character, so real text is overset and not just
    // the closing return.
    EXPECT_LT(top->TextSpan(), story->TotalLength() - 1);

    const UID textOnPath = onPath->GetTextOnPathUID();
    // Undo removes these objects, so their references are dropped first. `onPath` may stay,
    // because it belongs to the rectangle, which is not undone.
    story.reset();
    top.reset();
    frames.reset();
    data.reset();
    // Three steps back: the long insert, "Sale", and the command that put text on the path. The
    // refused second attempt left no step of its own.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(onPath->GetTextOnPathUID(), kInvalidUID);
    EXPECT_FALSE(DataBase()->IsValidUID(textOnPath));
}

} // namespace kx::test
