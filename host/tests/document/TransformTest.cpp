// Transforms of page items: move, scale, rotate and skew about a point, in the three coordinate
// spaces; resize about a reference point; the angles that ITransform reads back; undo and redo.

#include "ITransformFacade.h"
#include "document/PageItemFixture.h"

#include <cmath>
#include <limits>

namespace kx::test {
namespace {

using TransformTest = PageItemFixture;

// 100 wide and 50 high, centred on (150, 125). The sides differ so that a quarter turn, which
// swaps them, can be seen in the bounds.
const PMRect kFrame(100, 100, 200, 150);

// One step through the facade and what the item must read afterwards. The expected box is that of
// the path, without the stroke, unlike the boxes in ResizeCase. The lambdas must capture nothing,
// because apply is a plain function pointer.
struct FacadeCase {
    const char* name;
    ErrorCode (*apply)(const UIDList&);
    PMRect expected;
    PMReal rotation, skew, scaleX, scaleY;
};

// Mirroring about x = 100 sends 100..200 to 100..0. Its matrix reads as a half turn with scaleY
// -1, not as scaleX -1, because the rotation is taken from where the item's x axis points.
// Rotating by -30 about (100, 100) lifts the right end of the top edge by 100 sin 30 = 50, so the
// top is 50, and the right edge is 100 + 100 cos 30 + 50 sin 30 = 211.6. Skewing by 45 shifts the
// bottom edge right by the height, 50, giving 250.
const FacadeCase kFacadeCases[] = {
    {"move", [](const UIDList& l) { return Utils<ITransformFacade>()->MoveItems(l, 10, -5); },
        PMRect(110, 95, 210, 145), 0, 0, 1, 1},
    {"scale about the top-left", [](const UIDList& l) { return Utils<ITransformFacade>()->ScaleItems(l, 2, 0.5, PMPoint(100, 100)); },
        PMRect(100, 100, 300, 125), 0, 0, 2, 0.5},
    {"scale about the centre", [](const UIDList& l) { return Utils<ITransformFacade>()->ScaleItems(l, 0.5, 2, PMPoint(150, 125)); },
        PMRect(125, 75, 175, 175), 0, 0, 0.5, 2},
    {"mirror about the left edge", [](const UIDList& l) { return Utils<ITransformFacade>()->ScaleItems(l, -1, 1, PMPoint(100, 0)); },
        PMRect(0, 100, 100, 150), 180, 0, 1, -1},
    {"rotate 90 about the centre", [](const UIDList& l) { return Utils<ITransformFacade>()->RotateItems(l, 90, PMPoint(150, 125)); },
        PMRect(125, 75, 175, 175), 90, 0, 1, 1},
    {"rotate -30 about the top-left", [](const UIDList& l) { return Utils<ITransformFacade>()->RotateItems(l, -30, PMPoint(100, 100)); },
        PMRect(100, 50, 211.60254037844385, 143.30127018922192), -30, 0, 1, 1},
    {"skew 45 about the top-left", [](const UIDList& l) { return Utils<ITransformFacade>()->SkewItems(l, 45, PMPoint(100, 100)); },
        PMRect(100, 100, 250, 150), 0, 45, 1, 1},
    {"translation in parent coordinates",
        [](const UIDList& l) { return Utils<ITransformFacade>()->TransformItems(l, PMMatrix(1, 0, 0, 1, 5, 7), PMPoint(0, 0), kParentCoordinates); },
        PMRect(105, 107, 205, 157), 0, 0, 1, 1},
    {"scale in inner coordinates about the item's own corner",
        [](const UIDList& l) {
            // With kInnerCoordinates the fixed point is taken in the item's own coordinates, so
            // the corner comes from its path box and not from the pasteboard position.
            InterfacePtr<IGeometry> geometry(l.GetRef(0), UseDefaultIID());
            const PMPoint corner = geometry->GetPathBoundingBox().LeftTop();
            return Utils<ITransformFacade>()->TransformItems(l, PMMatrix(2, 0, 0, 2, 0, 0), corner, kInnerCoordinates);
        },
        PMRect(100, 100, 300, 200), 0, 0, 2, 2},
};

TEST_F(TransformTest, FacadeStepsGiveTheseBoundsAndAngles)
{
    for (const FacadeCase& c : kFacadeCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh frame; on a shared one the turns and scales would add up
        // and the expected values would no longer hold.
        const UIDRef frame = NewFrame(kFrame);
        ASSERT_EQ(c.apply(UIDList(frame)), kSuccess);
        EXPECT_TRUE(RectNear(Bounds(frame), c.expected));
        InterfacePtr<ITransform> transform(frame, UseDefaultIID());
        EXPECT_NEAR(transform->GetItemRotationAngle(), c.rotation, 1e-9);
        EXPECT_NEAR(transform->GetItemSkewAngle(), c.skew, 1e-9);
        EXPECT_NEAR(transform->GetItemScaleX(), c.scaleX, 1e-9);
        EXPECT_NEAR(transform->GetItemScaleY(), c.scaleY, 1e-9);
    }
}

// The rule that callers build on: an item turned by its own angle negated is upright again,
// and skewed by its own skew angle negated is unskewed, whatever it went through before.
TEST_F(TransformTest, OwnAnglesNegatedMakeAnItemUprightAndUnskewed)
{
    const UIDRef frame = NewFrame(kFrame);
    const PMPoint centre = kFrame.GetCenter();
    // The skew comes before the turn so that both angles can be read back unchanged, 20 and 35.
    ASSERT_EQ(Utils<ITransformFacade>()->SkewItems(UIDList(frame), 20, centre), kSuccess);
    ASSERT_EQ(Utils<ITransformFacade>()->RotateItems(UIDList(frame), 35, centre), kSuccess);
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    EXPECT_NEAR(transform->GetItemRotationAngle(), 35, 1e-9);
    EXPECT_NEAR(transform->GetItemSkewAngle(), 20, 1e-9);

    // The turn was applied last, so it is taken back first; only then does the skew lie along the
    // pasteboard's axes again, where SkewItems can cancel it. Both angles are read from the live
    // item just before use.
    ASSERT_EQ(Utils<ITransformFacade>()->RotateItems(UIDList(frame), -transform->GetItemRotationAngle(), centre), kSuccess);
    ASSERT_EQ(Utils<ITransformFacade>()->SkewItems(UIDList(frame), -transform->GetItemSkewAngle(), centre), kSuccess);
    EXPECT_NEAR(transform->GetItemRotationAngle(), 0, 1e-9);
    EXPECT_NEAR(transform->GetItemSkewAngle(), 0, 1e-9);
    EXPECT_TRUE(RectNear(Bounds(frame), kFrame, 1e-9));
}

// Callers rotate and skew through the facade with the matrix of the negated angle: passing an
// item's own angle makes it upright (unskewed), passing an angle negated turns an upright item
// to that angle.
ErrorCode RotateByNegated(const UIDRef& item, const PMPoint& centre, PMReal angle)
{
    // A new matrix is the identity, so this one holds the turn alone, about the origin;
    // TransformItems supplies the fixed point from centre. Passing -30 therefore turns the item by
    // +30.
    PMMatrix matrix;
    matrix.Rotate(-angle);
    return Utils<ITransformFacade>()->TransformItems(UIDList(item), matrix, centre, kPasteboardCoordinates);
}
// The counterpart of RotateByNegated, with the same sign rule: passing -12 skews by +12. On a
// turned item it has to follow the turn back to upright, since it works along the pasteboard's
// axes.
ErrorCode SkewByNegated(const UIDRef& item, const PMPoint& centre, PMReal angle)
{
    PMMatrix matrix;
    matrix.Skew(-angle);
    return Utils<ITransformFacade>()->TransformItems(UIDList(item), matrix, centre, kPasteboardCoordinates);
}

TEST_F(TransformTest, CallersTurningByTheNegatedAngle)
{
    const UIDRef frame = NewFrame(kFrame);
    const PMPoint centre = kFrame.GetCenter();
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    ASSERT_EQ(SkewByNegated(frame, centre, -12), kSuccess);
    ASSERT_EQ(RotateByNegated(frame, centre, -30), kSuccess);
    EXPECT_NEAR(transform->GetItemRotationAngle(), 30, 1e-9);
    EXPECT_NEAR(transform->GetItemSkewAngle(), 12, 1e-9);
    // Upright and unskewed again, in the order a barcode rebuild does it (the angle minus 360 too).
    ASSERT_EQ(RotateByNegated(frame, centre, transform->GetItemRotationAngle() - 360), kSuccess);
    // The step before passed 30 - 360 = -330, which turns by +330; with the 30 already there that
    // makes a full circle, so the item is upright and its skew can now be cancelled.
    ASSERT_EQ(SkewByNegated(frame, centre, transform->GetItemSkewAngle()), kSuccess);
    EXPECT_NEAR(transform->GetItemRotationAngle(), 0, 1e-9);
    EXPECT_NEAR(transform->GetItemSkewAngle(), 0, 1e-9);
    EXPECT_TRUE(RectNear(Bounds(frame), kFrame, 1e-9));
}

// A matrix given directly and the four readings it must produce, whether or not a page item could
// reach it through the facade.
struct AngleCase {
    const char* name;
    PMMatrix matrix;
    PMReal rotation, skew, scaleX, scaleY;
};

constexpr PMReal kNaN = std::numeric_limits<PMReal>::quiet_NaN();
constexpr PMReal kInfinity = std::numeric_limits<PMReal>::infinity();

// The first two entries give the rotation and scaleX; the next two are split into a part along
// that direction and a part across it. For (2, 0, 4, 4) the part across is 4, which is scaleY, and
// the part along is also 4, so the skew is atan(4 / 4) = 45. For (1, 1, 2, 2) nothing lies across,
// so scaleY and skew are 0. Where the first pair is zero or not finite, all four readings are 0.
// In the last case the tolerance of 1e-9 accepts 0 as well as 1e-300.
const AngleCase kAngleCases[] = {
    {"identity", PMMatrix(), 0, 0, 1, 1},
    {"rotation by 90", PMMatrix(0, 1, -1, 0, 5, 5), 90, 0, 1, 1},
    {"scale 2 by 3", PMMatrix(2, 0, 0, 3, 0, 0), 0, 0, 2, 3},
    {"scale 2 by 4, skewed 45", PMMatrix(2, 0, 4, 4, 0, 0), 0, 45, 2, 4},
    {"all zero", PMMatrix(0, 0, 0, 0, 0, 0), 0, 0, 0, 0},
    {"flattened to a line", PMMatrix(1, 1, 2, 2, 0, 0), 45, 0, std::sqrt(2.0), 0},
    {"first column zero", PMMatrix(0, 0, 1, 1, 0, 0), 0, 0, 0, 0},
    {"not a number", PMMatrix(kNaN, 0, 0, 1, 0, 0), 0, 0, 0, 0},
    {"infinite", PMMatrix(kInfinity, 0, 0, kInfinity, 0, 0), 0, 0, 0, 0},
    {"tiny", PMMatrix(1e-300, 0, 0, 1e-300, 0, 0), 0, 0, 1e-300, 0},
};

TEST_F(TransformTest, AnglesOfDegenerateMatricesAreNumbers)
{
    const UIDRef frame = NewFrame(kFrame);
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    for (const AngleCase& c : kAngleCases) {
        SCOPED_TRACE(c.name);
        // Setting the matrix directly gets past the facade, which refuses a zero or non-finite
        // factor. It replaces the whole matrix, so one frame can serve for all the cases.
        transform->SetInnerToParentMatrix(c.matrix);
        const PMReal values[] = {transform->GetItemRotationAngle(), transform->GetItemSkewAngle(),
            transform->GetItemScaleX(), transform->GetItemScaleY()};
        // Checked apart from the expected values so that a failure shows at once that a reading is
        // infinite or not a number.
        for (PMReal value : values)
            EXPECT_TRUE(std::isfinite(value));
        EXPECT_NEAR(values[0], c.rotation, 1e-9);
        EXPECT_NEAR(values[1], c.skew, 1e-9);
        EXPECT_NEAR(values[2], c.scaleX, 1e-9);
        EXPECT_NEAR(values[3], c.scaleY, 1e-9);
    }
}

TEST_F(TransformTest, RefusedTransformsChangeNothing)
{
    const UIDRef frame = NewFrame(kFrame);
    const std::vector<uint8> before = Image();
    Utils<ITransformFacade> facade;
    // A factor of 0 would flatten the frame to a line, and no later scaling could bring it back.
    EXPECT_EQ(facade->ScaleItems(UIDList(frame), 0, 1, PMPoint(0, 0)), kFailure);
    EXPECT_EQ(facade->ScaleItems(UIDList(frame), kNaN, 1, PMPoint(0, 0)), kFailure);
    // The angle is valid here; the fixed point alone is the reason for refusal.
    EXPECT_EQ(facade->RotateItems(UIDList(frame), 30, PMPoint(kInfinity, 0)), kFailure);
    EXPECT_EQ(facade->SkewItems(UIDList(frame), 90, PMPoint(0, 0)), kFailure); // tan(90°) is no number to skew by
    // This list names no items, and that counts as a failure, not as a success with nothing to do.
    EXPECT_EQ(facade->MoveItems(UIDList(DataBase()), 1, 1), kFailure);
    // The matrix, the point and the list are all acceptable, so the refusal can come only from the
    // coordinate space 3.
    EXPECT_EQ(facade->TransformItems(UIDList(frame), PMMatrix(), PMPoint(0, 0), 3), kFailure);
    // A page item and something that is none: the whole list is refused.
    UIDList mixed(frame);
    // The root object is not a page item. The frame comes first in the list, so a facade that
    // checked items while moving them would already have changed it, and the image comparison
    // below would tell.
    mixed.Append(DataBase()->GetRootUID());
    EXPECT_EQ(facade->MoveItems(mixed, 5, 5), kFailure);
    EXPECT_EQ(Image(), before);
}

// Width and height are asked for the bounds with the stroke, not for the path. In the far-point
// case 101 by 51 becomes 202 by 102, a factor of 2 about (0, 0), so 99.5 goes to 199 and 200.5 to
// 401. The stroke stays 1 wide, so the path has to become 201 by 101 and not 200 by 100.
struct ResizeCase {
    const char* name;
    PMPoint reference;
    PMReal width, height;
    PMRect expectedBounds; // as the geometry facade gives them: the path box grown by half the stroke
};

// The frame's path is (100, 100, 200, 150) with a stroke of 1: bounds (99.5, 99.5, 200.5, 150.5).
const ResizeCase kResizeCases[] = {
    {"same size", PMPoint(0, 0), 101, 51, PMRect(99.5, 99.5, 200.5, 150.5)},
    {"wider about its top-left", PMPoint(99.5, 99.5), 201, 51, PMRect(99.5, 99.5, 300.5, 150.5)},
    {"smaller about its bottom-right", PMPoint(200.5, 150.5), 51, 26, PMRect(149.5, 124.5, 200.5, 150.5)},
    {"double about a far point", PMPoint(0, 0), 202, 102, PMRect(199, 199, 401, 301)},
};

TEST_F(TransformTest, ResizeKeepsTheReferencePointAndTheStroke)
{
    for (const ResizeCase& c : kResizeCases) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = NewFrame(kFrame);
        Utils<IGeometryFacade> geometry;
        // The reference point need not lie on the item: the bounds are scaled about it, so a point
        // away from them moves the item as well.
        ASSERT_EQ(geometry->ResizeItems(UIDList(frame), 0, 0, c.reference, c.width, c.height), kSuccess);
        EXPECT_TRUE(RectNear(geometry->GetItemsBounds(UIDList(frame), 0, 0), c.expectedBounds));
        InterfacePtr<ITransform> transform(frame, UseDefaultIID());
        EXPECT_EQ(transform->GetInnerToParentMatrix(), PMMatrix()); // the path changed, not the matrix
    }
}

TEST_F(TransformTest, ARotatedItemIsResizedInItsOwnAxes)
{
    // Turned by 90 degrees, the frame's own width lies upright: a wider size asked on the
    // pasteboard makes its own height grow, and its matrix (its turn and scale) stays.
    struct Case
    {
        const char* name;
        PMReal degrees, width, height;
        PMRect expectedBounds;
        PMReal pathWidth, pathHeight; // in the frame's own coordinates
    };
    // At 90 degrees the bounds are 51 by 101. Asking for 102 by 101 leaves a path of 101 by 100 on
    // the pasteboard, which in the frame's own axes is width 100 and height 101. A width of 0
    // marks the case that asks for half the current bounds: the outer box of 101 by 51 becomes
    // 50.5 by 25.5, and less the stroke the path is 49.5 by 24.5.
    const Case cases[] = {
        {"90 degrees, wider", 90, 102, 101, PMRect(124.5, 74.5, 226.5, 175.5), 100, 101},
        {"30 degrees, half", 30, 0, 0, PMRect(), 49.5, 24.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UIDRef frame = NewFrame(kFrame);
        ASSERT_EQ(
            Utils<ITransformFacade>()->RotateItems(UIDList(frame), c.degrees, kFrame.GetCenter()),
            kSuccess);
        InterfacePtr<ITransform> transform(frame, UseDefaultIID());
        // Kept as a copy, because the same interface is asked again after the resize.
        const PMMatrix turned = transform->GetInnerToParentMatrix();
        Utils<IGeometryFacade> geometry;
        const PMRect before = geometry->GetItemsBounds(UIDList(frame), 0, 0);
        // The bounds of the 30 degree case are worked out from the measured ones, as its entry in
        // the table holds no box. The top-left corner is the reference point and so stays where it
        // is.
        const PMRect expected =
            c.width > 0 ? c.expectedBounds
                        : PMRect(before.Left(), before.Top(), before.Left() + before.Width() / 2,
                                 before.Top() + before.Height() / 2);
        ASSERT_EQ(geometry->ResizeItems(UIDList(frame), 0, 0, before.LeftTop(),
                                        c.width > 0 ? c.width : before.Width() / 2,
                                        c.width > 0 ? c.height : before.Height() / 2),
                  kSuccess);
        EXPECT_TRUE(RectNear(geometry->GetItemsBounds(UIDList(frame), 0, 0), expected, 1e-6));
        const PMMatrix after = transform->GetInnerToParentMatrix();
        // Only the four entries for turn, scale and skew must hold; the two for translation are
        // left out of the comparison.
        EXPECT_NEAR(after.A(), turned.A(), 1e-9);
        EXPECT_NEAR(after.B(), turned.B(), 1e-9);
        EXPECT_NEAR(after.C(), turned.C(), 1e-9);
        EXPECT_NEAR(after.D(), turned.D(), 1e-9);
        InterfacePtr<IGeometry> own(frame, UseDefaultIID());
        EXPECT_NEAR(own->GetPathBoundingBox().Width(), c.pathWidth, 1e-6);
        EXPECT_NEAR(own->GetPathBoundingBox().Height(), c.pathHeight, 1e-6);
    }
}

TEST_F(TransformTest, RefusedResizesChangeNothing)
{
    const UIDRef frame = NewFrame(kFrame);
    const std::vector<uint8> before = Image();
    Utils<IGeometryFacade> geometry;
    // Each call spoils one thing and leaves the rest valid: a zero width, a negative height, a
    // width that is not a number, then the reference point.
    EXPECT_EQ(geometry->ResizeItems(UIDList(frame), 0, 0, PMPoint(0, 0), 0, 10), kFailure);
    EXPECT_EQ(geometry->ResizeItems(UIDList(frame), 0, 0, PMPoint(0, 0), 10, -1), kFailure);
    EXPECT_EQ(geometry->ResizeItems(UIDList(frame), 0, 0, PMPoint(0, 0), kNaN, 10), kFailure);
    EXPECT_EQ(geometry->ResizeItems(UIDList(frame), 0, 0, PMPoint(kNaN, 0), 10, 10), kFailure);
    // The stroke takes 1 of the asked width, so the path would have to be 0.5 - 1 = -0.5 wide.
    EXPECT_EQ(geometry->ResizeItems(UIDList(frame), 0, 0, PMPoint(0, 0), 0.5, 10), kFailure); // narrower than the stroke
    EXPECT_EQ(geometry->ResizeItems(UIDList(DataBase()), 0, 0, PMPoint(0, 0), 10, 10), kFailure);
    EXPECT_EQ(Image(), before);
}

TEST_F(TransformTest, EachStepIsUndoneAndRedoneExactly)
{
    const UIDRef frame = NewFrame(kFrame);
    const UIDList items(frame);
    // states[0] is the image before the first step and states[k] the one after k steps, five in
    // all once every step is done.
    std::vector<std::vector<uint8>> states = {Image()};
    Utils<ITransformFacade> facade;
    ASSERT_EQ(facade->RotateItems(items, 15, PMPoint(3, 4)), kSuccess);
    states.push_back(Image());
    ASSERT_EQ(facade->SkewItems(items, -10, PMPoint(150, 125)), kSuccess);
    states.push_back(Image());
    ASSERT_EQ(facade->ScaleItems(items, 1.5, 0.75, PMPoint(0, 0)), kSuccess);
    states.push_back(Image());
    ASSERT_EQ(Utils<IGeometryFacade>()->ResizeItems(items, 0, 0, PMPoint(100, 100), 80, 90), kSuccess);
    states.push_back(Image());

    InterfacePtr<IDocument> document = Document();
    // The name belongs to the step that the next undo would take back, here the last one done.
    EXPECT_EQ(CmdUtils::UndoStepName(document), PMString("Resize"));
    const char* names[] = {"Scale", "Skew", "Rotate"};
    // The test compares before it decrements, so i takes 3, 2, 1, 0 in the body and the unsigned
    // counter does not wrap inside the loop.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        EXPECT_EQ(Image(), states[i]) << "undone to state " << i;
        if (i > 0) {
            // After the resize is undone i is 3 and names[0], "Scale", is next; i = 2 gives "Skew"
            // and i = 1 "Rotate". At i = 0 the index would be 3, past the end of the array, hence
            // the condition.
            EXPECT_EQ(CmdUtils::UndoStepName(document), PMString(names[3 - i]));
        }
    }
    // Redo climbs through the same images, which shows that undoing every step kept all that was
    // needed to repeat them.
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(CmdUtils::RedoLastStep(document));
        EXPECT_EQ(Image(), states[i]) << "redone to state " << i;
    }
}

} // namespace
} // namespace kx::test
