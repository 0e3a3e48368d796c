// Text frames turned into outlines: one compound path of the glyphs the frame shows, in the
// frame's place, filled black; refused for what is no text or shows none; undone exactly.

#include "IGeometry.h"
#include "IOutlineUtils.h"
#include "IPageItemTypeUtils.h"
#include "ISwatchList.h"
#include "ITextFrameData.h"
#include "WideString.h"
#include "document/LayoutCommandFixture.h"
#include "text/ComposeLines.h"
#include "text/TextFrameModel.h"

namespace kx::test {
namespace {

class TextOutlinesTest : public LayoutCommandFixture {
protected:
    UIDRef TextFrame(const char* text, const PMRect& bounds) const
    {
        return Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(0), bounds, WideString(text));
    }
    // Gives kFailure both when no command could be made and when processing it failed, so a caller
    // that must tell the two apart has to ask for the command itself. The new items are read from
    // the command's item list, which is why this waits until after processing.
    ErrorCode Outline(const UIDList& frames, bool16 deleteFrames, UIDList* made = nullptr) const
    {
        InterfacePtr<ICommand> command(Utils<IOutlineUtils>()->CreateOutlinesCommand(frames, deleteFrames));
        if (command == nullptr)
            return kFailure;
        const ErrorCode result = CmdUtils::ProcessCommand(command);
        if (made != nullptr)
            *made = *command->GetItemList();
        return result;
    }
    // The position among the parent's children stands for the stacking order; a higher index lies
    // further in front. The item must have a parent, since the result of QueryParent is used
    // unchecked.
    static int32 IndexInParent(const UIDRef& item)
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        InterfacePtr<IHierarchy> parent(node->QueryParent());
        return parent->GetChildIndex(item.GetUID());
    }
};

TEST_F(TextOutlinesTest, FrameBecomesTheOutlinesOfItsGlyphsInItsPlace)
{
    const PMRect box(36, 36, 336, 236);
    // The frame gets a neighbour on either side, made in stacking order, so that an outline put at
    // the wrong end of the layer would show up in the indices.
    const UIDRef behind = Rectangle(LayerOfSpread(0), PMRect(0, 0, 10, 10));
    const UIDRef frame = TextFrame("08", box);
    const UIDRef front = Rectangle(LayerOfSpread(0), PMRect(20, 0, 30, 10));
    const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
    ASSERT_NE(composed, nullptr);
    ASSERT_EQ(composed->lines.size(), 1u);
    // The measures are copied out now because the frame, and its composed text with it, is deleted
    // by the command below.
    const double textWidth = composed->lines[0].width;
    const double lineBottom = composed->lines[0].top + composed->lines[0].height;
    const int32 frameIndex = IndexInParent(frame);
    const std::vector<uint8> before = Image();

    UIDList made;
    ASSERT_EQ(Outline(UIDList(frame), kTrue, &made), kSuccess);
    ASSERT_EQ(made.Length(), 1);
    const UIDRef outline = made.GetRef(0);
    // A deleted object has no class in the database, which shows that the frame itself is gone and
    // not merely hidden.
    EXPECT_EQ(DataBase()->GetClass(frame.GetUID()), kInvalidClass);
    Utils<IPageItemTypeUtils> types;
    EXPECT_TRUE(types->IsSplineItem(outline));
    EXPECT_FALSE(types->IsTextFrame(outline));
    EXPECT_EQ(IndexInParent(outline), frameIndex);
    EXPECT_EQ(IndexInParent(behind), frameIndex - 1);
    EXPECT_EQ(IndexInParent(front), frameIndex + 1);

    // "0" has two contours and "8" three.
    InterfacePtr<IPathGeometry> path(outline, UseDefaultIID());
    // 2 + 3 = 5 contours in one item: both glyphs share a single compound path.
    EXPECT_EQ(path->GetNumPaths(), 5);
    const PMRect bounds = PasteboardBoundsOf(outline);
    EXPECT_GE(bounds.Left(), box.Left());
    EXPECT_GE(bounds.Top(), box.Top());
    EXPECT_LE(bounds.Right(), box.Left() + textWidth + 1);
    // The upper limits allow a point of slack at the right; this lower one catches outlines that
    // collapsed to a sliver.
    EXPECT_GT(bounds.Width(), textWidth / 2);
    EXPECT_LE(bounds.Bottom(), box.Top() + lineBottom);
    InterfacePtr<IGraphicStyleDescriptor> style(outline, UseDefaultIID());
    InterfacePtr<ISwatchList> swatches(Document()->GetDocWorkSpace(), UseDefaultIID());
    EXPECT_EQ(style->GetFillSwatch(), swatches->FindSwatch("Black").GetUID());
    EXPECT_EQ(style->GetStrokeSwatch(), kInvalidUID);

    const std::vector<uint8> after = Image();
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    // Whole images of the database are compared, so a leftover object or a changed field would
    // fail here as well as a wrong shape.
    EXPECT_EQ(Image(), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
    EXPECT_EQ(Image(), after);
}

TEST_F(TextOutlinesTest, KeptFramesHaveTheirOutlinesInFront)
{
    const UIDRef first = TextFrame("A", PMRect(36, 36, 136, 136));
    const UIDRef second = TextFrame("B", PMRect(200, 36, 300, 136));
    UIDList frames(first);
    frames.Append(second.GetUID());
    UIDList made;
    ASSERT_EQ(Outline(frames, kFalse, &made), kSuccess);
    ASSERT_EQ(made.Length(), 2);
    // The indices are read after both outlines exist. If first stands at n, the order is first n,
    // its outline n + 1, second n + 2 and its outline n + 3, so each outline follows its own frame
    // instead of all of them going to the top.
    EXPECT_EQ(IndexInParent(made.GetRef(0)), IndexInParent(first) + 1);
    EXPECT_EQ(IndexInParent(made.GetRef(1)), IndexInParent(second) + 1);
    EXPECT_LT(PasteboardBoundsOf(made.GetRef(0)).Right(), PasteboardBoundsOf(made.GetRef(1)).Left());
    EXPECT_NE(DataBase()->GetClass(first.GetUID()), kInvalidClass);
}

TEST_F(TextOutlinesTest, WhatShowsNoGlyphsIsRefused)
{
    const UIDRef text = TextFrame("fits", PMRect(36, 36, 136, 136));
    const UIDRef empty = TextFrame("", PMRect(36, 200, 136, 300));
    const UIDRef graphic = Rectangle(LayerOfSpread(0), PMRect(200, 36, 300, 136), IPathUtils::kGraphicFrame);
    const std::vector<uint8> before = Image();
    // The text frame alone could be outlined; the graphic frame beside it must make the whole list
    // fail, with no half-done work left behind.
    UIDList withGraphic(text);
    withGraphic.Append(graphic.GetUID());
    for (const UIDList& frames : {UIDList(empty), UIDList(graphic), withGraphic}) {
        EXPECT_EQ(Outline(frames, kTrue), kFailure);
        EXPECT_EQ(Image(), before);
    }
    // A list with no items yields no command at all. Outline would report that as kFailure too, so
    // the command is asked for directly.
    EXPECT_EQ(Utils<IOutlineUtils>()->CreateOutlinesCommand(UIDList(DataBase()), kTrue), nullptr);
}

} // namespace
} // namespace kx::test
