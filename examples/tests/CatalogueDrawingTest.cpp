// The demo's pages as they are drawn: pdftoppm's raster of the PDF against reference pages made
// the same way (samples/demo-pages), within a small tolerance for the edges of outlines moved by
// less than a hundredth of a point. Every barcode of every page is read back with zbarimg in
// CatalogueBuildTest.EveryProductIsOnItsPageWithItsBarcodeAndPicture.
#include "CatalogueBuildFixture.h"

#include <png.h>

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

struct GreyImage
{
    png_uint_32 width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

GreyImage ReadGrey(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    GreyImage grey;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        ADD_FAILURE() << path << ": " << image.message;
        return grey;
    }
    image.format = PNG_FORMAT_GRAY;
    grey.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.pixels.data(), 0, nullptr))
    {
        ADD_FAILURE() << path << ": " << image.message;
        grey.pixels.clear();
        return grey;
    }
    grey.width = image.width;
    grey.height = image.height;
    return grey;
}

// pdftoppm's grey raster of one page of the PDF, as a PNG file at `png`.
void RenderPage(const std::string& pdf, int page, const std::string& png)
{
    const std::string number = std::to_string(page);
    const std::string base = png.substr(0, png.size() - 4);
    RunTool("pdftoppm -r " + std::to_string(kPixelsPerInch) + " -gray -singlefile -png -f " +
                number + " -l " + number + " " + Quoted(pdf) + " " + Quoted(base),
            nullptr);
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
        RenderPage(build.Pdf(), page, drawn);
        const GreyImage expected = ReadGrey(ReferencePage(page));
        const GreyImage actual = ReadGrey(drawn);
        ASSERT_FALSE(expected.pixels.empty());
        ASSERT_EQ(actual.width, expected.width);
        ASSERT_EQ(actual.height, expected.height);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < actual.pixels.size(); ++i)
            differing += std::abs(int(actual.pixels[i]) - int(expected.pixels[i])) > kGreyTolerance;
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
        RenderPage(build.Pdf(), page, ReferencePage(page));
}
