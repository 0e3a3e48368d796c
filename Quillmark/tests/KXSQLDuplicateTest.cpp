// Continuation of overset text into duplicates of the placed items.
#include "QuillmarkFixture.h"

#include "IFrameList.h"
#include "KXSQLSharedUtils.h"

using namespace kxsql::test;

namespace
{

// 28 object settings, position 21 (continue overset text) and 7 and 8 (fit the height, from
// the top) as given.
PMString ObjectSettings(bool continueOverset, bool fitHeight = false, bool fromTop = false)
{
    std::string text;
    for (int position = 1; position <= 28; ++position)
    {
        // The text has one entry per position, each closed by a semicolon, so ObjectSettings(true)
        // is twenty "kFalse;", one "kTrue;" and seven more "kFalse;".
        const bool on = (position == 21 && continueOverset) || (position == 7 && fitHeight) ||
                        (position == 8 && fromTop);
        text += std::string(on ? "kTrue" : "kFalse") + ";";
    }
    return text.c_str();
}

class KXSQLDuplicateTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();

    UIDRef OversetFrame(const PMRect& bounds, bool continueOverset)
    {
        // The text is 40 times 52 characters, 2,080 in all, whatever the bounds are, so a caller
        // must pass bounds too small for that.
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "Words that need more room than one small frame has. ";
        const UIDRef frame = NewFrame(document, bounds, IPathUtils::kTextFrame, 0, text.c_str());
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", "1", "", ObjectSettings(continueOverset), "", "");
        return frame;
    }
    static bool Overset(const UIDRef& frame)
    {
        InterfacePtr<IFrameList> frames(MultiColumnFrameOf(frame)->QueryFrameList());
        return frames->IsOverset();
    }
};

TEST_F(KXSQLDuplicateTest, CopiesContinueTheStoryUntilItFits)
{
    const UIDRef frame = OversetFrame(PMRect(36, 36, 336, 236), true);
    const UIDRef label = NewFrame(document, PMRect(36, 250, 100, 280));
    // The text frame goes in first and the label second. The loop reads the first copy as the text
    // frame, and the last check counts back from the end of the page's items, so both rest on this
    // order.
    UIDList placed(frame);
    placed.Append(label.GetUID());
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    int copies = 0;
    // Each round duplicates the copies made by the round before, until a call returns false. The
    // bound of 50 ends the loop if that does not happen.
    for (UIDList items = placed, copiesOf; copies < 50; items = copiesOf, ++copies)
    {
        const int32 steps = CmdUtils::UndoStepCount(doc);
        if (!HandleDuplicationOfItem(items, copiesOf, false))
            break;
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
        ASSERT_EQ(copiesOf.Length(), 2);
        EXPECT_EQ(Utils<IGeometryFacade>()->GetItemsBounds(copiesOf), Utils<IGeometryFacade>()->GetItemsBounds(items));
        // The same text model means that the copy is threaded into the first frame's story instead
        // of holding text of its own.
        EXPECT_EQ(GetTextModelFromFrame(copiesOf.GetRef(0)), GetTextModelFromFrame(frame));
    }
    EXPECT_GT(copies, 0);
    EXPECT_LT(copies, 50);
    UIDList last(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), last);
    // With 3 copies the list has 8 items: index 6 is the last text frame and index 7 the label
    // copied with it.
    EXPECT_FALSE(Overset(last.GetRef(last.Length() - 2)));
}

TEST_F(KXSQLDuplicateTest, NoCopyWithoutTheSettingOrForAFrameThatShowsNothing)
{
    UIDList newItems(document.GetDataBase());
    // A marker entry: the length is still 1 after the two refused calls, so they neither emptied
    // the list nor added to it.
    newItems.Append(UID(77));
    const UIDRef plain = OversetFrame(PMRect(36, 36, 136, 136), false);
    EXPECT_FALSE(HandleDuplicationOfItem(UIDList(plain), newItems, false));
    // Too small for a single character: a copy would be just as empty, for ever.
    const UIDRef tiny = OversetFrame(PMRect(200, 36, 202, 38), true);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const int32 steps = CmdUtils::UndoStepCount(doc);
    EXPECT_FALSE(HandleDuplicationOfItem(UIDList(tiny), newItems, false));
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);
    EXPECT_EQ(newItems.Length(), 1);
    UIDList empty(document.GetDataBase());
    EXPECT_FALSE(HandleDuplicationOfItem(empty, newItems, false));
}

TEST_F(KXSQLDuplicateTest, AFrameThatFitsTakesTheHeightOfItsTextUnlessFromTheTop)
{
    struct FitCase
    {
        bool fitHeight, fromTop, shrinks;
    };
    for (const FitCase& c : {FitCase{true, false, true}, FitCase{true, true, false}, FitCase{false, false, false}})
    {
        // Two short lines fit in 200 points, so with position 21 on there is still nothing to
        // continue, and the call returns false even in the case where it changes the height.
        const UIDRef frame = NewFrame(document, PMRect(36, 36, 236, 236), IPathUtils::kTextFrame, 0, "One\rTwo");
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", "1", "", ObjectSettings(true, c.fitHeight, c.fromTop), "", "");
        const PMRect before = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(frame));
        UIDList newItems(document.GetDataBase());
        EXPECT_FALSE(HandleDuplicationOfItem(UIDList(frame), newItems, false));
        const PMRect after = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(frame));
        EXPECT_EQ(after.Top(), before.Top());
        if (c.shrinks)
        {
            // An unchanged frame would end 200 points below its top, so the limit of 60 proves a
            // change, and the next check that no text was cut off by it.
            EXPECT_LT(after.Bottom(), before.Top() + 60);
            EXPECT_FALSE(Overset(frame));
        }
        else
        {
            EXPECT_EQ(after, before);
        }
    }
}

} // namespace
