// Text on a path on the page: drawn glyph by glyph along the item's path, in our own raster and
// in PDF (read back by pdftotext and pdftoppm).

#include "render/PageOutput.h"
#include "render/RenderFixture.h"
#include "text/TextFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kx::test {
namespace {

class TextOnPathDrawingTest : public TextFixtureOn<RenderFixture> {
protected:
    static bool Ink(std::uint32_t pixel) { return !Near(pixel, 0xFFFFFF, 64); }
};

TEST_F(TextOnPathDrawingTest, InkFollowsACircleAndNotAStraightBaseline)
{
    // A circle of radius 100 around (300, 300) on the page, unpainted: only its text shows. The
    // text starts at the circle's rightmost point and runs clockwise, standing outside it.
    ASSERT_NE(NewTextOnPath(Oval(PMRect(200, 200, 400, 400)), u"Round and round the catalogue goes"), nullptr);
    Raster page(RenderPageImage(Page(), 1.0));
    ASSERT_TRUE(page.Valid());
    int ink = 0, strayInk = 0;
    int inkBySector[8] = {};
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            if (!Ink(page.Pixel(x, y)))
                continue;
            ++ink;
            const double dx = x + 0.5 - 300, dy = y + 0.5 - 300;
            const double radius = std::hypot(dx, dy);
            if (radius < 97 || radius > 118)
                ++strayInk; // glyphs stand on the circle, no taller than 12 pt type
            double angle = std::atan2(dy, dx);
            if (angle < 0)
                angle += 2 * std::numbers::pi;
            ++inkBySector[static_cast<int>(angle / (std::numbers::pi / 4)) % 8];
        }
    EXPECT_GT(ink, 400);
    EXPECT_EQ(strayInk, 0);
    // About 220 points of text: from 0° (the right) down past the bottom (90°) to about 125°.
    EXPECT_GT(inkBySector[0], 50);
    EXPECT_GT(inkBySector[1], 50);
    EXPECT_GT(inkBySector[2], 50);
    EXPECT_EQ(inkBySector[4] + inkBySector[5] + inkBySector[6] + inkBySector[7], 0);
}

TEST_F(TextOnPathDrawingTest, TextTurnsTheCornerOfARectangle)
{
    // 100 points of top edge, then the right edge downwards: the text's rest stands to the
    // right of that edge, turned a quarter.
    ASSERT_NE(NewTextOnPath(Rectangle(PMRect(100, 100, 200, 300)), u"Autumn catalogue with lamps"), nullptr);
    Raster page(RenderPageImage(Page(), 1.0));
    int aboveTop = 0, rightOfRight = 0, elsewhere = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            if (!Ink(page.Pixel(x, y)))
                continue;
            if (x >= 100 && x < 216 && y >= 84 && y < 103) // the corner's square included
                ++aboveTop;
            else if (x >= 197 && x < 216 && y >= 100 && y < 300)
                ++rightOfRight;
            else if (elsewhere++ == 0)
                ADD_FAILURE() << "first stray ink at " << x << ", " << y;
        }
    EXPECT_GT(aboveTop, 100);
    EXPECT_GT(rightOfRight, 100);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(TextOnPathDrawingTest, TextTurnsWithItsItem)
{
    // The top edge (200 points) of a flat rectangle, turned a quarter about its centre (200, 120):
    // the text runs upright along x = 180 or x = 220 instead of along y = 100.
    const UIDRef item = Rectangle(PMRect(100, 100, 300, 140));
    RotateAboutCentre(item, 90);
    ASSERT_NE(NewTextOnPath(item, u"Lamps and chairs for the autumn"), nullptr);
    Raster page(RenderPageImage(Page(), 1.0));
    int alongTurnedEdge = 0, elsewhere = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            if (!Ink(page.Pixel(x, y)))
                continue;
            if (x >= 164 && x < 236 && y >= 18 && y < 222)
                ++alongTurnedEdge;
            else if (elsewhere++ == 0)
                ADD_FAILURE() << "first stray ink at " << x << ", " << y;
        }
    EXPECT_GT(alongTurnedEdge, 300);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(TextOnPathDrawingTest, PdfShowsTheTextAlongThePath)
{
    ASSERT_NE(NewTextOnPath(Rectangle(PMRect(100, 100, 400, 160)), u"Spring catalogue"), nullptr);
    ASSERT_NE(NewTextOnPath(Oval(PMRect(200, 300, 400, 500)), u"Round and round the catalogue goes"), nullptr);
    const std::string pdf = m_folder.file("path.pdf");
    ASSERT_EQ(WritePagesPDF({Page()}, pdf, PDFSettings{}), kSuccess);
    std::string text;
    ASSERT_EQ(RunTool("pdftotext -x 90 -y 80 -W 320 -H 30 '" + pdf + "' -", &text), 0);
    EXPECT_NE(text.find("Spring catalogue"), std::string::npos) << text;

    ASSERT_EQ(RunTool("pdftoppm -r 144 -png -singlefile '" + pdf + "' '" + m_folder.file("poppler") + "'"), 0);
    Raster theirs(m_folder.file("poppler.png"));
    Raster ours(RenderPageImage(Page(), 2.0));
    ASSERT_TRUE(theirs.Valid());
    EXPECT_LT(DifferingShare(ours, theirs, 48), 0.004);
}

} // namespace
} // namespace kx::test
