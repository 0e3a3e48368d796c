// Clean-up of merged items on the loaded plug-in: short paragraphs, empty frames (anchored ones
// with their anchor character), class names; threading onto a frame.
#include "QuillmarkFixture.h"

#include "IFrameList.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "IPlacedImages.h"
#include "ISwatchList.h"
#include "ITransformFacade.h"
#include "IWaxRun.h"
#include "KXSQLItemCleanup.h"
#include "KXSQLLayoutFitting.h"
#include "KXSQLRubberBox.h"
#include "KXSQLScale.h"
#include "KXSQLSharedUtils.h"

#include <cmath>
#include <limits>

using namespace kxsql::test;

namespace
{

// What the reader sees of a text frame: its first line's height, the stroke's width and the
// text's point size, as drawn on the page.
struct DrawnFrame
{
    double lineHeight, strokeWeight, pointSize;
};

// Fixture with an empty document. Its helpers measure a frame as drawn, read a story's text and
// tell whether an item still exists; the tests make their own frames.
class KXSQLItemCleanupTest : public QuillmarkTest
{
protected:
    // The sizes as drawn on the page, whatever the frame's angle: the frame's own sizes times
    // the scale of its matrix.
    static DrawnFrame Drawn(const UIDRef& frame)
    {
        // The determinant of the matrix is its area scale, so the square root is the scale of a
        // length. Turning leaves it at 1, and doubling both axes gives 4 and thus 2. The absolute
        // value takes care of mirrored items, whose determinant is negative.
        InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
        const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry.get());
        const double scale = std::sqrt(std::abs(
            ToDouble(toPasteboard.A() * toPasteboard.D() - toPasteboard.B() * toPasteboard.C())));
        // Both boxes are in the frame's own coordinates, so its angle does not widen them. A
        // 4-point stroke centred on the path sticks out 2 points on either side, and the
        // difference in width is 4.
        const PMRect stroke = geometry->GetStrokeBoundingBox();
        const PMRect path = geometry->GetPathBoundingBox();
        InterfacePtr<ITextModel> story = Story(frame);
        InterfacePtr<IWaxStrand> wax(story.get(), UseDefaultIID());
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        PMReal pointSize = 0;
        GetTextAttrib(story.get(), kTextAttrPointSizeBoss.Get(), pointSize);
        return {ToDouble(line->GetBottom() - line->GetTop()) * scale,
                ToDouble(stroke.Width() - path.Width()) * scale, ToDouble(pointSize) * scale};
    }
    // Declared in the order in which they depend on each other: the database and the interface are
    // both taken from the document.
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc{document, UseDefaultIID()};

    // The whole story with its final \r, which is why even an empty frame gives one character.
    static std::u16string Text(ITextModel* story)
    {
        WideString text;
        story->CopyRange(0, story->TotalLength(), text);
        return text.GetUTF16String();
    }
    // A deleted item's UID no longer has a class, so this can be asked after the deletion.
    bool Exists(const UIDRef& item) const { return db->GetClass(item.GetUID()) != kInvalidClass; }
};

TEST_F(KXSQLItemCleanupTest, ShortParagraphsAreDeletedButNeverTheFinalCharacter)
{
    // A paragraph goes when its length, its \r included, is at most the maximum. At 1 that means
    // empty paragraphs; at 2, "A\r" goes too while "BC\r", with three characters, stays.
    struct Case
    {
        std::u16string text; // before the story's final character
        int32 maximum;
        std::u16string expected;
    };
    // Every expected text ends in \r, the final character, which belongs to the story and is not
    // in the input. A last paragraph that is short enough loses its letters but not this
    // character: "D" at 2 leaves "\r".
    const Case cases[] = {
        {u"A\r\rB", 1, u"A\rB\r"},
        {u"A\r", 1, u"A\r\r"},          // the empty last paragraph is the final character
        {u"", 1, u"\r"},                // only the final character
        {u"X", 2, u"\r"},               // one letter: deleted, the final character stays
        {u"A\r\r\r\rB", 1, u"A\rB\r"},  // a run of empty paragraphs
        {u"A\rBC\rD", 2, u"BC\r\r"},    // one-character paragraphs; the last keeps its end
        {u"A\r\rB", 0, u"A\r\rB\r"},    // nothing at 0
        {u"A\r\rB", -3, u"A\r\rB\r"},
    };
    for (const Case& c : cases)
    {
        const UIDRef frame = NewFrame(document, PMRect(0, 0, 200, 200), IPathUtils::kTextFrame);
        InterfacePtr<ITextModel> story = Story(frame);
        if (!c.text.empty())
            Insert(story, 0, c.text);
        DeleteEmptyLines(frame, c.maximum);
        EXPECT_EQ(Text(story), c.expected) << "maximum " << c.maximum;
    }
}

TEST_F(KXSQLItemCleanupTest, OnlyEmptyFramesAreDeleted)
{
    // A single space is content, so this frame has to stay.
    const UIDRef spaced = NewFrame(document, PMRect(0, 0, 50, 50), IPathUtils::kTextFrame, 0, " ");
    const UIDRef emptyText = NewFrame(document, PMRect(0, 60, 50, 110), IPathUtils::kTextFrame);
    const UIDRef emptyBox = NewFrame(document, PMRect(60, 0, 110, 50));
    const UIDRef layer = SpreadLayer(document);
    EXPECT_FALSE(DeleteEmptyBox(spaced));
    EXPECT_TRUE(Exists(spaced));
    EXPECT_FALSE(DeleteEmptyBox(layer)); // no graphic-frame data
    EXPECT_TRUE(Exists(layer));
    // A reference without a database or an item is answered with false.
    EXPECT_FALSE(DeleteEmptyBox(UIDRef(nullptr, kInvalidUID)));
    // The return value tells whether the item was deleted, and a caller must not use the reference
    // after true.
    EXPECT_TRUE(DeleteEmptyBox(emptyText));
    EXPECT_FALSE(Exists(emptyText));
    EXPECT_TRUE(DeleteEmptyBox(emptyBox));
    EXPECT_FALSE(Exists(emptyBox));
}

TEST_F(KXSQLItemCleanupTest, AnEmptyAnchoredFrameGoesWithItsAnchorInOneUndoableStep)
{
    // Both kinds of frame are tried, as a graphic frame is empty without content and a text frame
    // with nothing but its final character.
    for (const int32 type : {int32(IPathUtils::kGraphicFrame), int32(IPathUtils::kTextFrame)})
    {
        const UIDRef host = NewFrame(document, PMRect(0, 0, 300, 300), IPathUtils::kTextFrame, 0,
                                     "ab");
        InterfacePtr<ITextModel> story = Story(host);
        const UIDRef inlineFrame = NewFrame(document, PMRect(0, 0, 20, 20), type);
        Anchor(story, 1, inlineFrame);
        // The anchored frame takes up one character, U+FFFC, at index 1.
        ASSERT_EQ(Text(story), u"a\uFFFCb\r");
        const std::vector<uint8> before = Image(document);
        const int32 steps = CmdUtils::UndoStepCount(doc);

        EXPECT_TRUE(DeleteEmptyBox(inlineFrame));
        EXPECT_FALSE(Exists(inlineFrame));
        // The character has to go with the frame, or the text would keep an anchor that leads to
        // nothing.
        EXPECT_EQ(Text(story), u"ab\r");
        // Frame and character go in a single step, so one undo brings both back.
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
        const std::vector<uint8> after = Image(document);
        ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
        EXPECT_EQ(Image(document), before);
        ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
        EXPECT_EQ(Image(document), after);
    }
}

// Index entries and hyperlink destinations are text: a frame or paragraph holding one is not
// empty, and it is kept.
TEST_F(KXSQLItemCleanupTest, MarkersKeepTheirFrameAndParagraph)
{
    const UIDRef frame = NewFrame(document, PMRect(0, 0, 200, 200), IPathUtils::kTextFrame);
    InterfacePtr<ITextModel> story = Story(frame);
    const UIDRef entry = InsertMarker(story, 0, kIndexPageEntryBoss, "Lamps");
    // Apart from the final character the story holds just the marker, and this is enough to keep
    // the frame.
    EXPECT_FALSE(DeleteEmptyBox(frame));
    EXPECT_TRUE(Exists(frame));

    Insert(story, 0, u"A\r");
    // Inserted before the final character: the text is then A, \r, entry, \r, \r, B, \r, which
    // puts B at index 5, where the second marker goes.
    Insert(story, story->TotalLength() - 1, u"\r\rB");
    const UIDRef destination = InsertMarker(story, 5, kHyperlinkTextDestinationMarkerBoss, "lamps");
    ASSERT_EQ(Text(story), u"A\r\uFEFF\r\r\uFEFFB\r");
    DeleteEmptyLines(frame, 1);
    // Only the bare \r at index 4 was short enough. The entry with its \r counts two characters,
    // more than the maximum of 1.
    EXPECT_EQ(Text(story), u"A\r\uFEFF\r\uFEFFB\r");
    EXPECT_TRUE(Exists(entry));
    EXPECT_TRUE(Exists(destination));
}

TEST_F(KXSQLItemCleanupTest, ClassNamesComeFromTheHostElseTheKnownTable)
{
    EXPECT_EQ(GetClassIDName(kInlineBoss), PMString("kInlineBoss"));
    // An ID without a known name is written as lower-case hexadecimal without leading zeros, so
    // 0xABCDE gives "unknown(0xabcde)".
    EXPECT_EQ(GetClassIDName(ClassID(0x1234)), PMString("unknown(0x1234)"));
    EXPECT_EQ(GetClassIDName(ClassID(0xABCDE)), PMString("unknown(0xabcde)"));
}

TEST_F(KXSQLItemCleanupTest, ThreadingOntoAFrameKeepsItsTextUnlessAtMostOneCharacter)
{
    // Text of the frame to be threaded onto, the status expected, and the text of that frame's
    // story afterwards.
    struct Case
    {
        const char* target;
        ErrorCode status;
        std::u16string targetStory; // of the target frame afterwards
    };
    // With no character or one, the target's own text is dropped and it joins the source's story.
    // With two, the link is refused and "xy" stays.
    const Case cases[] = {
        {"", kSuccess, u"one two\r"},
        {"x", kSuccess, u"one two\r"},
        {"xy", kFailure, u"xy\r"},
    };
    for (const Case& c : cases)
    {
        const UIDRef from = NewFrame(document, PMRect(0, 0, 100, 100), IPathUtils::kTextFrame, 0,
                                     "one two");
        const UIDRef to = NewFrame(document, PMRect(0, 200, 100, 300), IPathUtils::kTextFrame, 0,
                                   c.target);
        const std::vector<uint8> before = Image(document);
        const int32 steps = CmdUtils::UndoStepCount(doc);
        EXPECT_EQ(TextLinkCmd(db, from.GetUID(), to.GetUID()), c.status) << c.target;
        // Fetched after the link, since a threaded frame belongs to the source's story and no
        // longer to its own.
        InterfacePtr<ITextModel> targetStory = Story(to);
        EXPECT_EQ(Text(targetStory), c.targetStory) << c.target;
        if (c.status != kSuccess)
        {
            // A refusal has to leave no trace in the document.
            EXPECT_EQ(Image(document), before);
            continue;
        }
        EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
        const std::vector<uint8> after = Image(document);
        ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
        EXPECT_EQ(Image(document), before) << c.target;
        ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
        EXPECT_EQ(Image(document), after) << c.target;
    }
    // Without a database the call fails before the two UIDs matter.
    EXPECT_EQ(TextLinkCmd(nullptr, UID(1), UID(2)), kFailure);
}

TEST_F(KXSQLItemCleanupTest, ScalingAboutAPointTakesOnlyFinitePercentagesAboveZero)
{
    // Path bounds on the pasteboard, so that a group's members and a free frame are measured in
    // the same coordinates.
    const auto pathBounds = [](const UIDRef& item) {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry.get()));
    };
    // Without strokes the bounds the resize works on are the paths'.
    const UIDRef frame = NewFrame(document, PMRect(140, 120, 340, 220));
    const UIDRef first = NewFrame(document, PMRect(100, 300, 120, 340));
    const UIDRef second = NewFrame(document, PMRect(160, 300, 200, 340));
    UIDList all(frame);
    all.Append(first.GetUID());
    all.Append(second.GetUID());
    // Weight 0 for all three frames, set before two of them are grouped.
    InterfacePtr<ICommand> noStroke(
        Utils<IGraphicAttributeUtils>()->CreateStrokeWeightCommand(0, &all));
    ASSERT_EQ(CmdUtils::ProcessCommand(noStroke), kSuccess);
    UIDList members(first);
    members.Append(second.GetUID());
    const UIDRef group = Group(members);
    UIDList items(frame);
    items.Append(group.GetUID());
    const std::vector<uint8> before = Image(document);
    const int32 steps = CmdUtils::UndoStepCount(doc);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // One bad value is enough to turn the whole call down: with 0 and 50 the height is not scaled
    // either. 100 by 100 is valid but changes nothing, and so must not leave an undo step.
    for (const auto& [h, v] : std::vector<std::pair<double, double>>{
             {100, 100}, {0, 50}, {50, -1}, {nan, 50}, {50, infinity}})
    {
        ScaleObjectsBounds(items, h, v, 100, 100);
        EXPECT_EQ(Image(document), before) << h << " " << v;
    }
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);

    // Half size about the point (100, 100): each distance from that point is halved.
    ScaleObjectsBounds(items, 50, 50, 100, 100);
    // 40 right of and 20 below the point, 200 by 100: 20 right, 10 below, 100 by 50.
    const PMRect scaled = pathBounds(frame);
    EXPECT_NEAR(ToDouble(scaled.Left()), 120, 1e-6);
    EXPECT_NEAR(ToDouble(scaled.Top()), 110, 1e-6);
    EXPECT_NEAR(ToDouble(scaled.Width()), 100, 1e-6);
    EXPECT_NEAR(ToDouble(scaled.Height()), 50, 1e-6);
    // The group's members each about the same point: their gap scales with them.
    EXPECT_NEAR(ToDouble(pathBounds(first).Left()), 100, 1e-6);
    // The left edge was 60 from the point and is now 30. The gap between the two members goes from
    // 40 to 20.
    EXPECT_NEAR(ToDouble(pathBounds(second).Left()), 130, 1e-6);
    // The free frame and the group together are one step.
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
}

TEST_F(KXSQLItemCleanupTest, ScalingResizesFramesAndKeepsTheTextSizeAndStrokeWeight)
{
    // A turned frame is resized in its own axes as an upright one is: its angle, point size and
    // stroke weight stay. Its bounds follow exactly where the proportions stay.
    struct Case
    {
        double angle;
        std::vector<std::pair<double, double>> percents;
    };
    // At 0 and -90 degrees the frame's sides lie along the page's axes, so unequal percentages can
    // be checked exactly. At 30 degrees this holds only for equal ones. In the first row the width
    // goes from 200 to 100 and back to 200, the height from 100 to 50 and 25, strokes left aside.
    const Case cases[] = {
        {0, {{50, 50}, {200, 50}}}, {30, {{50, 50}, {150, 150}}}, {-90, {{50, 50}, {200, 50}}}};
    for (const Case& c : cases)
    {
        const UIDRef frame = NewFrame(document, PMRect(140, 120, 340, 220), IPathUtils::kTextFrame,
                                      0, "Price 12.50");
        UIDList items(frame);
        InterfacePtr<ICommand> stroke(
            Utils<IGraphicAttributeUtils>()->CreateStrokeWeightCommand(4, &items));
        ASSERT_EQ(CmdUtils::ProcessCommand(stroke), kSuccess);
        // Turned about its own centre, (240, 170).
        ASSERT_EQ(Utils<ITransformFacade>()->RotateItems(items, c.angle, PMPoint(240, 170)),
                  kSuccess);
        InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
        // Taken once, after the turn, like the sizes below. Later passes are compared with this
        // first state and not with the pass before, so small errors cannot add up unseen.
        const PMMatrix turned = InnerToPasteboardMatrix(geometry.get());
        const DrawnFrame before = Drawn(frame);
        ASSERT_NEAR(before.strokeWeight, 4, 1e-6);

        for (const auto& [h, v] : c.percents)
        {
            SCOPED_TRACE(testing::Message() << c.angle << " degrees " << h << " " << v);
            // Read again in each pass, because the percentages refer to the present bounds.
            const PMRect old = Utils<IGeometryFacade>()->GetItemsBounds(items, 0, 0);
            ScaleObjectsBounds(items, h, v, 100, 100);
            const PMRect resized = Utils<IGeometryFacade>()->GetItemsBounds(items, 0, 0);
            EXPECT_NEAR(ToDouble(resized.Width()), ToDouble(old.Width()) * h / 100, 1e-6);
            EXPECT_NEAR(ToDouble(resized.Height()), ToDouble(old.Height()) * v / 100, 1e-6);
            // The distance from the point 100 is scaled, not the coordinate: at 50 percent an edge
            // at 140 goes to 120, not to 70.
            EXPECT_NEAR(ToDouble(resized.Left()), 100 + (ToDouble(old.Left()) - 100) * h / 100,
                        1e-6);
            EXPECT_NEAR(ToDouble(resized.Top()), 100 + (ToDouble(old.Top()) - 100) * v / 100, 1e-6);
            const PMMatrix after = InnerToPasteboardMatrix(geometry.get());
            // Just the four factors for angle and scale are compared. The frame's position is
            // meant to change.
            EXPECT_NEAR(ToDouble(after.A()), ToDouble(turned.A()), 1e-9);
            EXPECT_NEAR(ToDouble(after.B()), ToDouble(turned.B()), 1e-9);
            EXPECT_NEAR(ToDouble(after.C()), ToDouble(turned.C()), 1e-9);
            EXPECT_NEAR(ToDouble(after.D()), ToDouble(turned.D()), 1e-9);
            const DrawnFrame drawn = Drawn(frame);
            // A scale put into the frame's matrix would give the right bounds too, but it would
            // show here as smaller text and a thinner stroke.
            EXPECT_NEAR(drawn.lineHeight, before.lineHeight, 1e-6);
            EXPECT_NEAR(drawn.strokeWeight, before.strokeWeight, 1e-6);
            EXPECT_NEAR(drawn.pointSize, before.pointSize, 1e-6);
        }
    }
}

TEST_F(KXSQLItemCleanupTest, ScalingFitsAFramesImageAgainAsItSat)
{
    // rgb-40x30.png (40 by 30 points) at the top left of the frame (100, 100, 200, 150).
    const char* source = std::getenv("KX_SOURCE_DIR");
    const std::string path = std::string(source != nullptr ? source : ".") +
                             "/host/tests/document/images/rgb-40x30.png";
    URI uri;
    ASSERT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(path.c_str())), uri));
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    // Layer, corners and file are set on the command before it is processed; the frame it makes is
    // the first item in its list afterwards.
    InterfacePtr<IPlacementData>(place, UseDefaultIID())
        ->Set(SpreadLayer(document), PMPoint(100, 100), PMPoint(200, 150));
    InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(db, uri);
    ASSERT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
    const UIDRef frame = place->GetItemList()->GetRef(0);
    PMString horizontal, vertical;
    bool fits = false;
    PMReal angle = 0;
    // Reads from the geometry how the image sits. The asserts fix the starting point, left, top
    // and fitted, that the resize has to keep.
    DetectScaleTypeSettings(frame, horizontal, vertical, fits, angle);
    ASSERT_EQ(horizontal, PMString("Left"));
    ASSERT_EQ(vertical, PMString("Top"));
    ASSERT_TRUE(fits);

    ScaleObjectsBounds(UIDList(frame), 50, 50, 100, 100);
    // The image is an item of its own within the frame. Both are measured on the pasteboard so
    // that their edges can be compared.
    InterfacePtr<IGeometry> geometry(GetImageUIDRef(frame), UseDefaultIID());
    const PMRect image = geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry.get()));
    InterfacePtr<IGeometry> frameGeometry(frame, UseDefaultIID());
    const PMRect inside =
        frameGeometry->GetPathBoundingBox(InnerToPasteboardMatrix(frameGeometry.get()));
    // The frame is now half its size with its stroke kept (49.5 by 24.5 inside it): the image
    // fitted inside it, proportionally, at its top left.
    EXPECT_NEAR(ToDouble(inside.Width()), 49.5, 1e-6);
    EXPECT_NEAR(ToDouble(inside.Height()), 24.5, 1e-6);
    EXPECT_NEAR(ToDouble(image.Left()), ToDouble(inside.Left()), 1e-6);
    EXPECT_NEAR(ToDouble(image.Top()), ToDouble(inside.Top()), 1e-6);
    // The height sets the limit: 24.5 / 30 is about 0.82, while 49.5 / 40 is about 1.24. At the
    // smaller factor the image is about 32.7 wide and leaves room on the right.
    EXPECT_NEAR(ToDouble(image.Height()), 24.5, 1e-6);
    EXPECT_NEAR(ToDouble(image.Width()), 24.5 * 40.0 / 30.0, 1e-6);
}

} // namespace
