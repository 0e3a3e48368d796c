// The palette's selection suite on text and layout selections.
#include "KxUIFixture.h"

#include "CmdUtils.h"
#include "IKxUISuite.h"
#include "ISelectionManager.h"
#include "ITextModelCmds.h"

using namespace kxui::test;

namespace
{

class KxUISuiteTest : public KxUITest
{
protected:
    UIDRef frame;
    UIDRef rectangle;

    void SetUp() override
    {
        KxUITest::SetUp();
        NewDocumentInWindow();
        // Each digit stands at its own index and the letters follow from 10, so the ranges in the
        // tests can be read off the text.
        frame = AddTextFrame(PMRect(10, 10, 300, 100), "0123456789abcdefghij");
        rectangle = AddRectangle(PMRect(10, 200, 110, 300));
    }
    static ISelectionManager* Selection() { return Utils<ISelectionUtils>()->GetActiveSelection(); }
    // Asked of the active selection on each call, so the tests select first.
    static InterfacePtr<IKxUISuite> Suite()
    {
        return InterfacePtr<IKxUISuite>(Utils<ISelectionUtils>()->QuerySuite<IKxUISuite>());
    }
    int32 UndoSteps() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc);
    }
};

TEST_F(KxUISuiteTest, ASelectedRangeIsReplacedInOneUndoStep)
{
    // The end is exclusive: 10 to 15 covers abcde, which is the length of 5 reported below.
    Selection()->SelectTextRange(::GetUIDRef(Story(frame)), 10, 15);
    InterfacePtr<IKxUISuite> suite = Suite();
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->CanDoSomething(), 1);
    // Starts with one entry so that a list emptied by the call would show.
    UIDList items(rectangle);
    EXPECT_EQ(suite->GetLayoutSelection(items), 1); // text selected: the list stays
    EXPECT_EQ(items.Length(), 1);

    const int32 steps = UndoSteps();
    int32 start = -1, length = -1;
    EXPECT_EQ(suite->GetTextSelectionRange(start, length, "[Name]"), 1);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(Text(frame), "0123456789[Name]fghij");
    // Removing the old text and inserting the new count as a single step, so one undo brings back
    // all 20 characters.
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(Alerts().empty());

    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Text(frame), "0123456789abcdefghij");
}

TEST_F(KxUISuiteTest, AReplaceThatFailsLeavesTheTextAndAddsNoUndoStep)
{
    InterfacePtr<ITextModel> story = Story(frame);
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    // Locking the story makes the replacement fail at its first part, the delete.
    InterfacePtr<ICommand> lock(commands->SetLockCmd(kTrue, kFalse));
    ASSERT_EQ(CmdUtils::ProcessCommand(lock), kSuccess);
    Selection()->SelectTextRange(::GetUIDRef(story), 10, 15);
    // Counted after the lock command, so that a step of its own is not taken for one of the
    // replacement.
    const int32 steps = UndoSteps();
    int32 start = -1, length = -1;
    EXPECT_EQ(Suite()->GetTextSelectionRange(start, length, "[Name]"), 0);
    EXPECT_EQ(Text(frame), "0123456789abcdefghij");
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Text Delete failed"});
}

TEST_F(KxUISuiteTest, AnInsertionPointInsertsAndAnswersNo)
{
    Selection()->SelectTextRange(::GetUIDRef(Story(frame)), 10, 10);
    int32 start = -1, length = -1;
    // The answer is 0 although the text was inserted: it says that no range was replaced, and
    // start and length are still filled in.
    EXPECT_EQ(Suite()->GetTextSelectionRange(start, length, "<>"), 0);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Text(frame), "0123456789<>abcdefghij");
}

TEST_F(KxUISuiteTest, ALayoutSelectionIsListedAndReplacesNoText)
{
    UIDList both(frame);
    both.Append(rectangle.GetUID());
    Selection()->SelectPageItems(both);
    InterfacePtr<IKxUISuite> suite = Suite();
    EXPECT_EQ(suite->CanDoSomething(), 0);
    UIDList items(document.GetDataBase());
    EXPECT_EQ(suite->GetLayoutSelection(items), 1);
    EXPECT_EQ(std::vector<UID>(items.begin(), items.end()),
              (std::vector<UID>{frame.GetUID(), rectangle.GetUID()}));
    int32 start = -1, length = -1;
    EXPECT_EQ(suite->GetTextSelectionRange(start, length, "x"), 0);
    // start keeps the -1 it was given, which shows that it is not written when page items are
    // selected.
    EXPECT_EQ(start, -1);
    EXPECT_EQ(Text(frame), "0123456789abcdefghij");

    Selection()->DeselectAll();
    // A fresh list is needed, because items still holds the two page items.
    UIDList none(document.GetDataBase());
    suite->GetLayoutSelection(none);
    EXPECT_TRUE(none.IsEmpty());
}

} // namespace
