// The text content of a frame: a text frame's multi-column item, nothing for other frames.

#include "IHierarchy.h"
#include "IPageItems.h"
#include "ITextFrameData.h"
#include "WideString.h"
#include "document/PageItemFixture.h"

namespace kx::test {
namespace {

// Puts a text frame, a graphic frame and an unassigned frame on one layer and checks that only the
// first reports a text content UID, which must equal the UID of its first hierarchy child.
class GraphicFrameDataTest : public PageItemFixture {};

TEST_F(GraphicFrameDataTest, OnlyATextFrameHasTextContent)
{
    const UIDRef text = Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(0), PMRect(36, 36, 236, 136),
        WideString("Text"));
    const UIDRef graphic = NewFrame(PMRect(36, 200, 236, 300), IPathUtils::kGraphicFrame);
    const UIDRef plain = NewFrame(PMRect(36, 400, 236, 500), IPathUtils::kUnassigned);
    InterfacePtr<IHierarchy> textNode(text, UseDefaultIID());
    // The comparison below reads child 0, so the test stops here if the text frame has no child.
    ASSERT_GT(textNode->GetChildCount(), 0);
    EXPECT_EQ(InterfacePtr<IGraphicFrameData>(text, UseDefaultIID())->GetTextContentUID(), textNode->GetChildUID(0));
    EXPECT_EQ(InterfacePtr<IGraphicFrameData>(graphic, UseDefaultIID())->GetTextContentUID(), kInvalidUID);
    EXPECT_EQ(InterfacePtr<IGraphicFrameData>(plain, UseDefaultIID())->GetTextContentUID(), kInvalidUID);
}

} // namespace
} // namespace kx::test
