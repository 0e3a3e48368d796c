// Text on a path glyph by glyph: on a straight stretch the clusters stand where the straight
// line puts them; on a round path each origin lies on the path and turns with it.

#include "IGeometry.h"
#include "text/ComposeOnPath.h"
#include "text/TextFixture.h"
#include "text/TextFrameModel.h"

#include <pango/pango.h>

#include <cmath>
#include <numbers>

namespace kx::test {

namespace {

class TextOnPathGlyphsTest : public TextFixture {
protected:
    static UIDRef TextOnPathObject(const UIDRef& item)
    {
        InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
        return UIDRef(item.GetDataBase(), onPath->GetTextOnPathUID());
    }
};

TEST_F(TextOnPathGlyphsTest, StraightStretchKeepsTheStraightLayout)
{
    // The rectangle's path starts at its top left corner and runs right along its 300 pt top.
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), PMRect(100, 200, 400, 260));
    ASSERT_NE(NewTextOnPath(item, u"Wavy sale"), nullptr);
    const std::vector<PathGlyph> glyphs = GlyphsOnPathOf(item);
    ASSERT_EQ(glyphs.size(), 9u);
    EXPECT_EQ(GlyphsOnPathOf(TextOnPathObject(item)).size(), 9u); // the text-on-path object answers the same

    const ComposedFrame* composed = ComposedFrameOf(TextOnPathObject(item));
    ASSERT_NE(composed, nullptr);
    ASSERT_EQ(composed->lines.size(), 1u);
    const ComposedLine& line = composed->lines.front();
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    const PMRect inner = geometry->GetPathBoundingBox();
    double end = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        const PathGlyph& glyph = glyphs[i];
        EXPECT_EQ(glyph.index, static_cast<int32>(i));
        EXPECT_EQ(glyph.span, 1);
        // The straight layout's x of the character (ASCII: byte index = character index).
        int x = 0;
        pango_layout_line_index_to_x(line.PangoLine(), static_cast<int>(i), FALSE, &x);
        EXPECT_NEAR(glyph.lineX, line.originX + x / double(PANGO_SCALE), 1e-6);
        EXPECT_NEAR(glyph.x, inner.Left() + glyph.lineX, 1e-6);
        EXPECT_NEAR(glyph.y, inner.Top(), 1e-6);
        EXPECT_NEAR(glyph.angle, 0, 1e-9);
        EXPECT_GT(glyph.advance, 0);
        if (i > 0) {
            EXPECT_NEAR(glyph.lineX, glyphs[i - 1].lineX + glyphs[i - 1].advance, 1e-6);
        }
        end = glyph.lineX + glyph.advance;
    }
    EXPECT_NEAR(end - line.originX, line.width, 0.5);
}

TEST_F(TextOnPathGlyphsTest, RoundPathCarriesEachOriginOnItAndTurnsWithIt)
{
    // A circle of radius 100 around (300, 300), drawn from its rightmost point clockwise on the page.
    const UIDRef item = Utils<IPathUtils>()->CreateOvalSpline(LayerOfSpread(0), PMRect(200, 200, 400, 400));
    ASSERT_NE(NewTextOnPath(item, u"Round and round the catalogue goes"), nullptr);
    const std::vector<PathGlyph> glyphs = GlyphsOnPathOf(item);
    ASSERT_EQ(glyphs.size(), 34u);
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    const PMPoint centre = geometry->GetPathBoundingBox().GetCenter();
    const double sagitta = 100 * (1 - std::cos(std::numbers::pi / 64)); // the flattened circle's depth
    double previousAngle = -10;
    for (const PathGlyph& glyph : glyphs) {
        SCOPED_TRACE(glyph.index);
        EXPECT_NEAR(std::hypot(glyph.x - centre.X(), glyph.y - centre.Y()), 100, sagitta + 1e-6);
        // The baseline's end lies on the circle too: the glyph runs along a chord of it.
        const double endX = glyph.x + glyph.advance * std::cos(glyph.angle);
        const double endY = glyph.y + glyph.advance * std::sin(glyph.angle);
        EXPECT_NEAR(std::hypot(endX - centre.X(), endY - centre.Y()), 100, sagitta + 1e-6);
        // Its direction is the tangent at its middle: a quarter turn past the middle's angle.
        const double middle = std::atan2((glyph.y + endY) / 2 - centre.Y(), (glyph.x + endX) / 2 - centre.X());
        EXPECT_NEAR(std::remainder(glyph.angle - middle - std::numbers::pi / 2, 2 * std::numbers::pi), 0, 0.03);
        // Turning on round the circle (unwrapped from the start at angle π/2).
        const double unwrapped = glyph.angle < std::numbers::pi / 2 - 0.1 ? glyph.angle + 2 * std::numbers::pi : glyph.angle;
        EXPECT_GE(unwrapped, previousAngle - 1e-9);
        previousAngle = unwrapped;
    }
    EXPECT_GT(previousAngle - glyphs.front().angle, 1.0); // well round the circle
}

TEST_F(TextOnPathGlyphsTest, TextBeyondThePathsEndIsOversetAndNotPlaced)
{
    const UIDRef item = Utils<IPathUtils>()->CreateOvalSpline(LayerOfSpread(0), PMRect(200, 200, 240, 240));
    ASSERT_NE(NewTextOnPath(item, u"A circle of 40 points cannot carry this whole sentence around it"), nullptr);
    InterfacePtr<ITOPFrameData> data(DataBase(), TextOnPathObject(item).GetUID(), UseDefaultIID());
    InterfacePtr<IFrameList> frames(InterfacePtr<ITextFrameColumn>(data, UseDefaultIID())->QueryFrameList());
    EXPECT_TRUE(frames->IsOverset());
    const std::vector<PathGlyph> glyphs = GlyphsOnPathOf(item);
    ASSERT_FALSE(glyphs.empty());
    const ComposedFrame* composed = ComposedFrameOf(TextOnPathObject(item));
    for (const PathGlyph& glyph : glyphs) {
        EXPECT_LT(glyph.index, composed->textStart + composed->textSpan);
        EXPECT_LE(glyph.lineX + glyph.advance, data->GetPathLength() + 1e-6);
    }
}

TEST_F(TextOnPathGlyphsTest, ClusterIndicesCountStoryUnits)
{
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), PMRect(100, 200, 400, 260));
    // é as one unit, a mathematical bold A as a pair of units.
    ASSERT_NE(NewTextOnPath(item, u"x\u00E9\U0001D400y"), nullptr);
    const std::vector<PathGlyph> glyphs = GlyphsOnPathOf(item);
    ASSERT_EQ(glyphs.size(), 4u);
    const int32 indices[] = {0, 1, 2, 4};
    const int32 spans[] = {1, 1, 2, 1};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].index, indices[i]) << i;
        EXPECT_EQ(glyphs[i].span, spans[i]) << i;
    }
}

TEST(PathGlyphMatrixTest, MapsTheGlyphsBaselineOntoThePath)
{
    PathGlyph glyph;
    glyph.x = 50, glyph.y = 80, glyph.angle = std::numbers::pi / 6, glyph.advance = 10, glyph.lineX = 30;
    const double baseline = 14, runX = 20;
    const PMMatrix m = PathGlyphMatrix(glyph, baseline, runX);
    const double c = std::cos(glyph.angle), s = std::sin(glyph.angle);
    const struct {
        double u, y, x0, y0; // glyph space -> expected, the run's x position added back
    } cases[] = {
        {0, baseline, 50, 80},
        {10, baseline, 50 + 10 * c, 80 + 10 * s},
        {0, baseline - 9, 50 + 9 * s, 80 - 9 * c}, // above the baseline: to the path's left
        {10, baseline + 3, 50 + 10 * c - 3 * s, 80 + 10 * s + 3 * c},
    };
    for (const auto& k : cases) {
        const PMPoint p = m.TransformPoint(PMPoint(k.u, k.y));
        EXPECT_NEAR(p.X() + runX, k.x0, 1e-9) << k.u << " " << k.y;
        EXPECT_NEAR(p.Y(), k.y0, 1e-9) << k.u << " " << k.y;
    }
}

TEST(FlatPathTest, MeasuresAndFindsPointsAndDirections)
{
    const FlatPath open({PMPoint(0, 0), PMPoint(30, 40), PMPoint(30, 40), PMPoint(30, 100)}, false);
    EXPECT_DOUBLE_EQ(open.Length(), 110);
    const struct {
        double at, x, y, angle;
    } cases[] = {
        {-5, 0, 0, std::atan2(40, 30)},
        {25, 15, 20, std::atan2(40, 30)},
        {50, 30, 40, std::numbers::pi / 2}, // a segment of no length is passed over
        {80, 30, 70, std::numbers::pi / 2},
        {500, 30, 100, std::numbers::pi / 2},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(open.PointAt(c.at).X(), c.x, 1e-9) << c.at;
        EXPECT_NEAR(open.PointAt(c.at).Y(), c.y, 1e-9) << c.at;
        EXPECT_NEAR(open.AngleAt(c.at), c.angle, 1e-9) << c.at;
    }
    const FlatPath closed({PMPoint(0, 0), PMPoint(10, 0), PMPoint(10, 10)}, true);
    EXPECT_NEAR(closed.Length(), 20 + std::sqrt(200.0), 1e-9);
    EXPECT_NEAR(closed.AngleAt(25), std::atan2(-10, -10), 1e-9);
    EXPECT_EQ(FlatPath({PMPoint(5, 5)}, false).Length(), 0);
    EXPECT_EQ(FlatPath({PMPoint(0, 0), PMPoint(std::nan(""), 1), PMPoint(3, 4)}, false).Length(), 5);
}

} // namespace

} // namespace kx::test
