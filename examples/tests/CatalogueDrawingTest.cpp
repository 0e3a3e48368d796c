// The demo's pages as they are drawn: pdftoppm's raster of the PDF against reference pages made
// the same way (samples/demo-pages), within a small tolerance for the edges of outlines moved by
// less than a hundredth of a point. Every barcode of every page is read back with zbarimg in
// CatalogueBuildTest.EveryProductIsOnItsPageWithItsBarcodeAndPicture.
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

// The first pages: eight products, every digit under the bars.
constexpr int kReferencePages = 2;
constexpr int kPixelsPerInch = 100;
// A pixel differs when its grey differs by more than this; a page may have this share of such.
constexpr int kGreyTolerance = 32;
constexpr double kDifferingShare = 1.0 / 5000;

std::string ReferencePage(int page)
{
    return std::string(KX_EXAMPLE_TESTS_DIR) + "/samples/demo-pages/page-" + std::to_string(page) +
           ".png";
}

} // namespace

TEST(CatalogueDrawingTest, PagesAreDrawnAsTheReferencePages)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    for (int page = 1; page <= kReferencePages; ++page)
    {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string drawn = build.folder.Text("page-" + std::to_string(page) + ".png");
        RenderPage(build.Pdf(), page, drawn, kPixelsPerInch);
        const GreyImage expected = ReadGrey(ReferencePage(page));
        const GreyImage actual = ReadGrey(drawn);
        ASSERT_FALSE(expected.pixels.empty());
        const std::size_t differing = PixelsDiffering(actual, expected, kGreyTolerance);
        EXPECT_LE(double(differing), kDifferingShare * double(actual.pixels.size()))
            << differing << " pixels differ";
    }
}

// Writes the reference pages from the build under test:
// --gtest_also_run_disabled_tests --gtest_filter=*WriteReferencePages*
TEST(CatalogueDrawingTest, DISABLED_WriteReferencePages)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    std::filesystem::create_directories(std::filesystem::path(ReferencePage(1)).parent_path());
    for (int page = 1; page <= kReferencePages; ++page)
        RenderPage(build.Pdf(), page, ReferencePage(page), kPixelsPerInch);
}
