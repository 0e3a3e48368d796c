// Fitting a placed image to its frame (proportionally, filling, to the box), centring and
// aligning it, and the frame to its content; refusals and undo.

#include "IFrameContentFacade.h"
#include "IPlacedImages.h"
#include "ITransformFacade.h"
#include "document/PageItemFixture.h"

#include <cstdlib>
#include <string>

namespace kx::test {
namespace {

class FitContentTest : public PageItemFixture {
protected:
    // rgb-40x30.png (40 by 30 points) placed in the frame (100, 100, 200, 150).
    void SetUp() override
    {
        PageItemFixture::SetUp();
        const char* source = std::getenv("KX_SOURCE_DIR");
        const std::string path = std::string(source != nullptr ? source : ".") + "/host/tests/document/images/rgb-40x30.png";
        URI uri;
        ASSERT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(path)), uri));
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(LayerOfSpread(0), PMPoint(100, 100), PMPoint(200, 150));
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(DataBase(), uri);
        ASSERT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        m_frame = place->GetItemList()->GetRef(0);
        InterfacePtr<IHierarchy> frame(m_frame, UseDefaultIID());
        m_image = UIDRef(DataBase(), frame->GetChildUID(0));
        ASSERT_TRUE(RectNear(Bounds(m_image), PMRect(100, 100, 140, 130)));
    }
    UIDRef m_frame, m_image;
};

struct FitCase {
    const char* name;
    bool turnFirst; // the image turned by 90 degrees about its centre before the fit
    ErrorCode (*fit)(const UIDList&);
    PMRect image;
};

const FitCase kFitCases[] = {
    {"fit proportionally", false, [](const UIDList& l) { return Utils<IFrameContentFacade>()->FitContentProp(l); },
        PMRect(116.66666666666667, 100, 183.33333333333334, 150)},
    {"fill proportionally", false, [](const UIDList& l) { return Utils<IFrameContentFacade>()->FillFrameProp(l); },
        PMRect(100, 87.5, 200, 162.5)},
    {"fit to the frame", false, [](const UIDList& l) { return Utils<IFrameContentFacade>()->FitContentToFrame(l); },
        PMRect(100, 100, 200, 150)},
    {"centre", false, [](const UIDList& l) { return Utils<IFrameContentFacade>()->CenterContentInFrame(l); },
        PMRect(130, 110, 170, 140)},
    {"turned, fit proportionally", true, [](const UIDList& l) { return Utils<IFrameContentFacade>()->FitContentProp(l); },
        PMRect(131.25, 100, 168.75, 150)},
    {"turned, fill proportionally", true, [](const UIDList& l) { return Utils<IFrameContentFacade>()->FillFrameProp(l); },
        PMRect(100, 58.333333333333329, 200, 191.66666666666669)},
};

TEST_F(FitContentTest, ContentFitsLikeThis)
{
    Utils<IFrameContentFacade> facade;
    const std::vector<uint8> placed = Image();
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        if (c.turnFirst) {
            ASSERT_EQ(Utils<ITransformFacade>()->RotateItems(UIDList(m_image), 90, PMPoint(120, 115)), kSuccess);
        }
        ASSERT_EQ(c.fit(UIDList(m_image)), kSuccess);
        EXPECT_TRUE(RectNear(Bounds(m_image), c.image, 1e-9));
        EXPECT_TRUE(RectNear(Bounds(m_frame), PMRect(100, 100, 200, 150))); // the frame stays
        InterfacePtr<IDocument> document = Document();
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        if (c.turnFirst) {
            ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        }
        EXPECT_EQ(Image(), placed);
    }
}

// Aligning the content by moving it: frame edge or centre minus the content's box.
struct AlignCase {
    const char* horizontal;
    const char* vertical;
    PMRect image;
};

const AlignCase kAlignCases[] = {
    {"Left", "Top", PMRect(100, 100, 140, 130)},
    {"Right", "Bottom", PMRect(160, 120, 200, 150)},
    {"Center", "Top", PMRect(130, 100, 170, 130)},
    {"Left", "Bottom", PMRect(100, 120, 140, 150)},
    {"Center", "Center", PMRect(130, 110, 170, 140)},
};

TEST_F(FitContentTest, ContentAlignedByMovingItAboutTheFrameCentre)
{
    for (const AlignCase& c : kAlignCases) {
        SCOPED_TRACE(std::string(c.horizontal) + " " + c.vertical);
        const PMRect frame = Bounds(m_frame), content = Bounds(m_image);
        const std::string h = c.horizontal, v = c.vertical;
        const PMReal left = h == "Left" ? frame.Left()
            : h == "Right"              ? frame.Right() - content.Width()
                                        : frame.Left() + (frame.Width() - content.Width()) * 0.5;
        const PMReal top = v == "Top" ? frame.Top()
            : v == "Bottom"           ? frame.Bottom() - content.Height()
                                      : frame.Top() + (frame.Height() - content.Height()) * 0.5;
        ASSERT_EQ(Utils<ITransformFacade>()->TransformItems(UIDList(m_image),
                      PMMatrix(1, 0, 0, 1, left - content.Left(), top - content.Top()), frame.GetCenter()),
            kSuccess);
        EXPECT_TRUE(RectNear(Bounds(m_image), c.image));
    }
}

TEST_F(FitContentTest, FrameFitsItsContent)
{
    ASSERT_EQ(Utils<ITransformFacade>()->ScaleItems(UIDList(m_image), 2, 0.5, PMPoint(100, 100)), kSuccess);
    ASSERT_EQ(Utils<IFrameContentFacade>()->FitFrameToContent(UIDList(m_frame)), kSuccess);
    EXPECT_TRUE(RectNear(Bounds(m_frame), PMRect(100, 100, 180, 115)));
    EXPECT_TRUE(RectNear(Bounds(m_image), PMRect(100, 100, 180, 115))); // the content stays where it was
    InterfacePtr<IDocument> document = Document();
    EXPECT_EQ(CmdUtils::UndoStepName(document), PMString("Fit Frame to Content"));

    // A frame without content is left alone, and so is the rest of the list.
    const UIDRef empty = NewFrame(PMRect(0, 0, 10, 10));
    UIDList both(empty);
    both.Append(m_frame.GetUID());
    EXPECT_EQ(Utils<IFrameContentFacade>()->FitFrameToContent(both), kSuccess);
    EXPECT_TRUE(RectNear(Bounds(empty), PMRect(0, 0, 10, 10)));
}

TEST_F(FitContentTest, RefusedFitsChangeNothing)
{
    Utils<IFrameContentFacade> facade;
    const std::vector<uint8> before = Image();
    EXPECT_EQ(facade->FitContentProp(UIDList(DataBase())), kFailure);    // nothing to fit
    EXPECT_EQ(facade->FitContentProp(UIDList(m_frame)), kFailure);       // a frame is no content
    EXPECT_EQ(facade->CenterContentInFrame(UIDList(m_frame)), kFailure);
    EXPECT_EQ(facade->FitFrameToContent(UIDList(m_image)), kFailure);    // an image is no frame
    UIDList mixed(m_image);
    mixed.Append(m_frame.GetUID());
    EXPECT_EQ(facade->FillFrameProp(mixed), kFailure);                   // one bad item refuses the list
    EXPECT_EQ(Image(), before);

    // Content without area: no division by zero, nothing fitted.
    InterfacePtr<IGeometry> geometry(m_image, UseDefaultIID());
    geometry->SetPathBoundingBox(PMRect(0, 0, 0, 30));
    const std::vector<uint8> flat = Image();
    EXPECT_EQ(facade->FitContentProp(UIDList(m_image)), kFailure);
    EXPECT_EQ(facade->FitContentToFrame(UIDList(m_image)), kFailure);
    EXPECT_EQ(facade->FitFrameToContent(UIDList(m_frame)), kFailure);
    EXPECT_EQ(Image(), flat);
}

} // namespace
} // namespace kx::test
