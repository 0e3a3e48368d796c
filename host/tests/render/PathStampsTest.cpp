// Filled paths in PDF output: a path's shapes (its polygons that overlap by their bounds), and
// shapes a file fills again placed as forms, drawn as when every point is written (pdftoppm's
// raster of the PDF against the renderer's own raster).
#include "render/PathStamps.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <numbers>
#include <regex>

namespace kx::test
{
namespace
{

using Polygons = std::vector<std::vector<PMPoint>>;

std::vector<PMPoint> Square(PMReal left, PMReal top, PMReal size)
{
    return {PMPoint(left, top), PMPoint(left + size, top), PMPoint(left + size, top + size),
            PMPoint(left, top + size)};
}

// A ring of `points` corners around (x, y): the outer way round, the hole the other.
Polygons Ring(PMReal x, PMReal y, PMReal radius, int points = 16)
{
    Polygons ring(2);
    for (int i = 0; i < points; ++i)
    {
        const PMReal angle = 2 * std::numbers::pi * i / points;
        ring[0].emplace_back(x + radius * std::cos(angle), y + radius * std::sin(angle));
        ring[1].emplace_back(x + radius / 2 * std::cos(-angle), y + radius / 2 * std::sin(-angle));
    }
    return ring;
}

TEST(PathStampsTest, PolygonsThatOverlapByTheirBoundsAreOneShape)
{
    const struct
    {
        const char* what;
        Polygons polygons;
        std::vector<std::vector<std::size_t>> shapes;
    } cases[] = {
        {"an outline and its hole", Ring(10, 10, 5), {{0, 1}}},
        {"apart", {Square(0, 0, 1), Square(5, 0, 1), Square(0, 5, 1)}, {{0}, {1}, {2}}},
        {"a chain of overlaps",
         {Square(0, 0, 2), Square(10, 0, 2), Square(1.5, 1.5, 2), Square(3, 3, 2)},
         {{0, 2, 3}, {1}}},
        {"touching edges", {Square(0, 0, 1), Square(1, 0, 1)}, {{0, 1}}},
        {"an empty polygon is none", {Square(0, 0, 1), {}, Square(4, 0, 1)}, {{0}, {2}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PathStamps::Shapes(c.polygons), c.shapes);
    }
}

// Every FlateDecode stream of the PDF, inflated.
std::string PageStreams(const std::string& pdf)
{
    std::string inflated;
    for (std::size_t at = 0; (at = pdf.find("stream\n", at)) != std::string::npos;)
    {
        at += 7;
        const std::size_t end = pdf.find("endstream", at);
        std::vector<Bytef> out(1 << 22);
        uLongf size = out.size();
        if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + at),
                       uLong(end - at)) == Z_OK)
            inflated.append(reinterpret_cast<const char*>(out.data()), size);
        at = end;
    }
    return inflated;
}

int Occurrences(const std::string& text, const std::regex& pattern)
{
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                             std::sregex_iterator()));
}

class PathStampsPdfTest : public RenderFixture
{
protected:
    // A spline item of the polygons (page coordinates) filled with `fill`.
    UIDRef Path(Polygons polygons, UID fill, bool evenOdd)
    {
        const PMRect page = PageBoundsOnPasteboard(Page());
        for (auto& polygon : polygons)
            for (PMPoint& point : polygon)
                point += page.LeftTop();
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewSplineItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(create, UseDefaultIID())
            ->Set(LayerOfSpread(0), kSplineItemBoss, polygons, IPathUtils::kUnassigned);
        EXPECT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
        const UIDRef item = create->GetItemList()->GetRef(0);
        Paint(item, fill);
        InterfacePtr<IPathFillRule>(item, UseDefaultIID())->SetEvenOdd(evenOdd);
        return item;
    }
};

TEST_F(PathStampsPdfTest, ShapesFilledAgainArePlacedAsFormsAndDrawTheSame)
{
    const UID black = Swatch("Ink", {0, 0, 0});
    const UID blue = Swatch("Blue", {0, 0, 1});
    // Rows of rings, each row one path with a bar: every ring after the first of its colour
    // and rule is placed. The rows of the even-odd rule and of blue are shapes of their own.
    const struct
    {
        PMReal top;
        UID fill;
        bool evenOdd;
    } rows[] = {{100, black, false}, {200, black, false}, {300, black, true}, {400, blue, false}};
    for (const auto& row : rows)
    {
        Polygons polygons{Square(40, row.top - 30, 8)};
        for (int i = 0; i < 6; ++i)
        {
            const Polygons ring = Ring(100 + 60 * i + 0.37 * i, row.top, 20);
            polygons.insert(polygons.end(), ring.begin(), ring.end());
        }
        Path(polygons, row.fill, row.evenOdd);
    }
    const std::string pdf = m_folder.file("rings.pdf");
    ASSERT_EQ(WritePagesPDF({Page()}, pdf, PDFSettings()), kSuccess);

    const std::string bytes = ReadFile(pdf);
    EXPECT_EQ(Occurrences(bytes, std::regex("/Subtype /Form")), 3); // black, even-odd, blue
    // 24 rings, three of them the first of their kind.
    EXPECT_EQ(Occurrences(PageStreams(bytes), std::regex(" Do\\b")), 21);

    ASSERT_EQ(RunTool("pdftoppm -r 144 -png -singlefile '" + pdf + "' '" +
                      m_folder.file("poppler") + "'"),
              0);
    Raster theirs(m_folder.file("poppler.png"));
    Raster ours(RenderPageImage(Page(), 2.0));
    ASSERT_TRUE(theirs.Valid());
    EXPECT_LT(DifferingShare(ours, theirs, 48), 0.001);
    // The hole stays open, the ring closed: at the centre of the last ring of each row, and
    // on its band.
    for (const auto& row : rows)
    {
        const int x = int(2 * (100 + 60 * 5 + 0.37 * 5)), y = int(2 * row.top);
        EXPECT_TRUE(Near(theirs.Pixel(x, y), 0xFFFFFF)) << row.top;
        EXPECT_FALSE(Near(theirs.Pixel(x + 2 * 15, y), 0xFFFFFF)) << row.top;
    }
}

} // namespace
} // namespace kx::test
