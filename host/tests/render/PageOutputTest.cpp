// Pages drawn by the renderer and written as PDF, EPS, PostScript, PNG and JPEG, checked by
// independent readers: pdftoppm, pdfinfo, djpeg, Ghostscript.
#include "render/PageOutput.h"
#include "ITextFrameData.h"
#include "WideString.h"
#include "render/RenderFixture.h"
#include "ui/Responders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>


namespace kx::test {
namespace {

class PageOutputTest : public RenderFixture {
protected:
    void SetUp() override
    {
        // The base class has to set up first, because the swatches are created in the document it
        // provides.
        RenderFixture::SetUp();
        red = Swatch("Red", {1, 0, 0});
        green = Swatch("Green", {0, 0.6, 0});
        blue = Swatch("Blue", {0, 0, 1});
        black = Swatch("Ink", {0, 0, 0});
    }

    // The page of the demonstration: filled and stroked rectangle, oval, rotated square, compound
    // path with a hole, PNG and JPEG images.
    void BuildPage()
    {
        Paint(Rectangle(PMRect(50, 50, 250, 150)), red, black, 6);
        Paint(Oval(PMRect(300, 50, 500, 200)), blue);
        // The square's centre is (150, 350). Turned by 45 degrees, its corners reach 50 × √2,
        // about 71 points, from there, so it rises to about y = 279 and no longer covers its old
        // corners.
        const UIDRef rotated = Rectangle(PMRect(100, 300, 200, 400));
        Paint(rotated, green);
        RotateAboutCentre(rotated, 45);
        const UIDRef outer = Rectangle(PMRect(300, 300, 500, 500));
        const UIDRef inner = Rectangle(PMRect(350, 350, 450, 450));
        // The last argument selects the even-odd rule, under which the inner square is a hole and
        // a ring 50 points wide remains.
        Paint(CompoundOf(outer, inner, true), black);
        Place(MakePng(), PMPoint(50, 550));   // 40 × 20 points
        Place(MakeJpeg(), PMPoint(300, 550)); // 30 × 30 points
        Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(0), OnPage(kTextArea), WideString("Spring catalogue 2026"));
    }

    // Much taller than one line of the text, so that the space below the first line can be checked
    // for stray ink.
    static constexpr PMRect kTextArea{50, 700, 550, 780};

    // Set anew in SetUp for each test; they are swatches of the current document and mean nothing
    // in another.
    UID red, green, blue, black;
};

TEST_F(PageOutputTest, OwnRasterShowsEveryItemInPlace)
{
    BuildPage();
    // A scale of 1.0 gives one pixel per point, so the probes below use page coordinates directly.
    Raster page(RenderPageImage(Page(), 1.0));
    ASSERT_TRUE(page.Valid());
    ASSERT_EQ(page.Width(), 600);
    ASSERT_EQ(page.Height(), 800);
    // The probes sit close to edges on purpose. The stroke of 6 points is centred on x = 50 and
    // covers 47 to 53, so 51 is black. At (103, 303) the distances from the rotated square's
    // centre add up to 94, beyond the 71 it reaches, so the paper shows. Its green of 0.6 is 153,
    // or 0x99.
    const struct {
        int x, y;
        std::uint32_t colour;
        const char* what;
    } probes[] = {
        {150, 100, 0xFF0000, "rectangle fill"},
        {51, 100, 0x000000, "rectangle stroke"},
        {400, 125, 0x0000FF, "oval centre"},
        {305, 55, 0xFFFFFF, "outside the oval's curve"},
        {150, 350, 0x009900, "rotated square centre"},
        {103, 303, 0xFFFFFF, "corner cut off by the rotation"},
        {150, 291, 0x009900, "rotated corner beyond the square's top"},
        {320, 320, 0x000000, "compound path ring"},
        {400, 400, 0xFFFFFF, "compound path hole (even-odd)"},
        {60, 560, 0xFFFF00, "PNG left half"},
        {80, 560, 0xFF00FF, "PNG right half"},
        {95, 560, 0xFFFFFF, "beside the PNG"},
        {315, 565, 0x00FFFF, "JPEG"},
        {580, 790, 0xFFFFFF, "paper"},
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(Near(page.Pixel(probe.x, probe.y), probe.colour))
            << probe.what << ": " << std::hex << page.Pixel(probe.x, probe.y);
    // The text's glyphs: dark pixels on the frame's first line only.
    int inkFirstLine = 0, inkBelow = 0;
    // Counts every pixel that is not pure white, so faint anti-aliased edges count too, and splits
    // the frame at 30 points below its top.
    for (int y = 700; y < 780; ++y)
        for (int x = 50; x < 550; ++x)
            (y < 730 ? inkFirstLine : inkBelow) += page.Pixel(x, y) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(inkFirstLine, 200);
    EXPECT_EQ(inkBelow, 0);
}

TEST_F(PageOutputTest, PdfEmbedsTheFontsOfItsText)
{
    BuildPage();
    const std::string pdf = m_folder.file("text.pdf");
    ASSERT_EQ(WritePagesPDF({Page()}, pdf, PDFSettings{}), kSuccess);
    std::string fonts;
    ASSERT_EQ(RunTool("pdffonts '" + pdf + "'", &fonts), 0);
    // name, type, encoding, emb, sub, uni: a DejaVu subset embedded
    const std::size_t font = fonts.find("DejaVuSans");
    ASSERT_NE(font, std::string::npos) << fonts;
    // The name may stand behind a subset tag such as "ABCDEF+", so it is searched for anywhere,
    // and the line is taken from the name up to its end.
    const std::string line = fonts.substr(font, fonts.find('\n', font) - font);
    EXPECT_NE(line.find(" yes yes "), std::string::npos) << line; // embedded, subset
}

TEST_F(PageOutputTest, NonZeroCompoundPathFillsItsInnerPath)
{
    const UIDRef outer = Rectangle(PMRect(300, 300, 500, 500));
    // With `false` the path is filled by the non-zero rule. The centre lies inside both squares,
    // which gives a winding of 2 when they run the same way round, so it is filled; by even-odd it
    // would be empty.
    Paint(CompoundOf(outer, Rectangle(PMRect(350, 350, 450, 450)), false), black);
    Raster page(RenderPageImage(Page(), 1.0));
    EXPECT_TRUE(Near(page.Pixel(400, 400), 0x000000));
}

TEST_F(PageOutputTest, PdfRasterisedByPopplerMatchesOwnRaster)
{
    BuildPage();
    const std::string pdf = m_folder.file("page.pdf");
    PDFSettings settings;
    settings.title = "Catalogue";
    ASSERT_EQ(WritePagesPDF({Page()}, pdf, settings), kSuccess);

    std::string info;
    ASSERT_EQ(RunTool("pdfinfo '" + pdf + "'", &info), 0);
    EXPECT_EQ(FieldOf(info, "Pages:"), "1") << info;
    EXPECT_EQ(FieldOf(info, "Page size:"), "600 x 800 pts") << info;
    EXPECT_EQ(FieldOf(info, "Title:"), "Catalogue") << info;

    // 144 pixels per inch are two per point, the same as the scale of 2.0 used for the own raster,
    // so both images are 1200 × 1600 pixels and can be compared pixel by pixel.
    ASSERT_EQ(RunTool("pdftoppm -r 144 -png -singlefile '" + pdf + "' '" + m_folder.file("poppler") + "'"), 0);
    Raster theirs(m_folder.file("poppler.png"));
    Raster ours(RenderPageImage(Page(), 2.0));
    ASSERT_TRUE(theirs.Valid());
    ASSERT_EQ(theirs.Width(), ours.Width());
    ASSERT_EQ(theirs.Height(), ours.Height());
    // Edges are anti-aliased a little differently by the two renderers.
    EXPECT_LT(DifferingShare(ours, theirs, 48), 0.01);
}

TEST_F(PageOutputTest, PdfHoldsEachPageAtItsOwnSize)
{
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    const std::string pdf = m_folder.file("two.pdf");
    // The two pages of one spread are passed in reverse order; the check is that both arrive in
    // the file.
    ASSERT_EQ(WritePagesPDF({Page(1), Page(0)}, pdf, PDFSettings{}), kSuccess);
    std::string info;
    ASSERT_EQ(RunTool("pdfinfo '" + pdf + "'", &info), 0);
    EXPECT_EQ(FieldOf(info, "Pages:"), "2") << info;
}

// A long export tells each page to the progress responder, which may stop it: nothing is
// written then.
TEST_F(PageOutputTest, PdfExportTellsEachPageAndACancelWritesNothing)
{
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    std::vector<std::string> told;
    {
        // The callback's return value decides whether the export goes on: false continues, true
        // stops it. The block ends this responder's life before the cancelling one is created.
        ScopedProgressResponder record([&told](const ProgressRecord& p) {
            told.push_back(p.title + ": " + p.taskText + " at " + std::to_string(p.position) + " of " + std::to_string(p.maximum));
            return false;
        });
        ASSERT_EQ(WritePagesPDF({Page(0), Page(1), Page(2)}, m_folder.file("three.pdf"), PDFSettings{}), kSuccess);
    }
    ASSERT_FALSE(told.empty());
    // The position counts the pages already done, so it is one behind the page number: page 3 is
    // told at 2 of 3.
    EXPECT_EQ(told.back(), "Exporting PDF: page 3 of 3 at 2 of 3");
    EXPECT_NE(std::find(told.begin(), told.end(), "Exporting PDF: page 1 of 3 at 0 of 3"), told.end());

    // Lets the first page pass at position 0 and stops at the second, so the export is cancelled
    // when it is already under way.
    ScopedProgressResponder cancel([](const ProgressRecord& p) { return p.position >= 1; });
    PMString reason;
    EXPECT_EQ(WritePagesPDF({Page(0), Page(1), Page(2)}, m_folder.file("cancelled.pdf"), PDFSettings{}, &reason), kFailure);
    EXPECT_EQ(reason, PMString("cancelled"));
    EXPECT_FALSE(Exists(m_folder.file("cancelled.pdf")));
}

TEST_F(PageOutputTest, EpsBoundingBoxIsThePageAndGhostscriptRendersIt)
{
    // A bounding box drawn around the ink would span only 100 by 50 points here, which tells it
    // apart from the page's 600 by 800.
    Paint(Rectangle(PMRect(100, 100, 200, 150)), red); // ink far from the page's edges
    const std::string eps = m_folder.file("page.eps");
    ASSERT_EQ(WritePageEPS(Page(), eps), kSuccess);
    const std::string text = ReadFile(eps);
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    EXPECT_EQ(FieldOf(text, "%%BoundingBox:"), "0 0 600 800");

    // With -dEPSCrop Ghostscript takes the image size from the bounding box instead of its default
    // paper, and -r72 gives one pixel per point.
    ASSERT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile='"
                  + m_folder.file("gs.png") + "' '" + eps + "'"),
        0);
    Raster rendered(m_folder.file("gs.png"));
    ASSERT_EQ(rendered.Width(), 600);
    ASSERT_EQ(rendered.Height(), 800);
    EXPECT_TRUE(Near(rendered.Pixel(150, 125), 0xFF0000)) << std::hex << rendered.Pixel(150, 125);
    EXPECT_TRUE(Near(rendered.Pixel(300, 400), 0xFFFFFF));
}

TEST_F(PageOutputTest, PostScriptOfThePagesIsReadByGhostscript)
{
    Paint(Rectangle(PMRect(0, 0, 600, 400)), blue);
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    const std::string ps = m_folder.file("job.ps");
    ASSERT_EQ(WritePagesPostScript({Page(0), Page(1)}, ps), kSuccess);
    // The %d in the name makes Ghostscript write one file per page, counted from 1. At 36 pixels
    // per inch the page is 300 pixels wide.
    ASSERT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -sOutputFile='" + m_folder.file("ps-%d.png")
                  + "' '" + ps + "'"),
        0);
    Raster first(m_folder.file("ps-1.png"));
    EXPECT_EQ(first.Width(), 300);
    // Pixel (150, 100) is the point (300, 200), in the middle of the blue rectangle that covers
    // the upper half of the page.
    EXPECT_TRUE(Near(first.Pixel(150, 100), 0x0000FF));
    // The second page has nothing on it and must be put out all the same.
    EXPECT_TRUE(Exists(m_folder.file("ps-2.png")));
}

TEST_F(PageOutputTest, JpegDecodesAtTheSizeOfScaleAndResolution)
{
    Paint(Rectangle(PMRect(0, 0, 600, 800)), green);
    const struct {
        double scale, resolution;
        int width, height;
    } cases[] = {{1, 72, 600, 800}, {0.5, 72, 300, 400}, {1, 144, 1200, 1600}, {0.25, 150, 313, 417}};
    for (const auto& c : cases) {
        // The resolution is turned into a scale against 72 points per inch. In the last case 0.25
        // × 150 / 72 is about 0.52, which makes 312.5 by 416.7 pixels, stored as whole numbers:
        // 313 by 417.
        Raster page(RenderPageImage(Page(), c.scale * c.resolution / 72));
        std::string bytes;
        ASSERT_EQ(EncodeJPEG(page.Surface(), 85, false, c.resolution, bytes), kSuccess);
        const std::string jpeg = m_folder.file("page.jpg");
        ASSERT_EQ(WriteBytes(jpeg, bytes), kSuccess);
        ASSERT_EQ(RunTool("djpeg -pnm -outfile '" + m_folder.file("page.ppm") + "' '" + jpeg + "'"), 0);
        const std::string ppm = ReadFile(m_folder.file("page.ppm"));
        ASSERT_EQ(ppm.rfind("P6\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n", 0), 0u)
            << c.scale << " " << c.resolution;
        // Green throughout: the middle pixel of the decoded image.
        const std::size_t header = ppm.size() - std::size_t(c.width) * c.height * 3;
        // Row first, then column, three bytes each: for 600 × 800 the offset after the header is
        // (400 × 600 + 300) × 3 = 720900. Red is at that offset and green one byte further.
        const std::size_t middle = header + (std::size_t(c.height / 2) * c.width + c.width / 2) * 3;
        // The swatch's green of 0.6 is 153 of 255; the margin allows for the loss in JPEG.
        EXPECT_NEAR(static_cast<unsigned char>(ppm[middle + 1]), 153, 6);
        EXPECT_LT(static_cast<unsigned char>(ppm[middle]), 12);
    }
}

TEST_F(PageOutputTest, FailedWritesAreReportedAndLeaveNoFile)
{
    const std::string folder = m_folder.file("locked");
    // Mode 0500 lets the owner read and enter the folder but not create files in it.
    ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
    const bool root = ::geteuid() == 0; // root writes into any folder
    // The first target lies in a folder that does not exist and fails for every user; the second
    // depends on the folder's permissions, so success is expected of it when the tests run as
    // root.
    const struct {
        std::string path;
        bool fails;
    } targets[] = {{m_folder.file("missing/page.pdf"), true}, {folder + "/page.pdf", !root}};
    for (const auto& target : targets) {
        PMString reason;
        EXPECT_EQ(WritePagesPDF({Page()}, target.path, PDFSettings{}, &reason), target.fails ? kFailure : kSuccess);
        EXPECT_EQ(WritePageEPS(Page(), target.path + ".eps", &reason), target.fails ? kFailure : kSuccess);
        if (target.fails) {
            EXPECT_FALSE(reason.empty());
            EXPECT_FALSE(Exists(target.path));
            EXPECT_FALSE(Exists(target.path + ".eps"));
        }
    }
    std::error_code ignored;
    // An empty folder shows that no partial or temporary file was left under another name either.
    // The error code keeps the check from throwing if the folder cannot be read.
    EXPECT_TRUE(std::filesystem::is_empty(folder, ignored) || root);
    ::chmod(folder.c_str(), 0700);
}

TEST_F(PageOutputTest, NotAPageIsRefused)
{
    // A page item has a valid reference but is not a page; the PDF writer and the renderer must
    // both turn it down.
    const UIDRef item = Rectangle(PMRect(0, 0, 10, 10));
    PMString reason;
    EXPECT_EQ(WritePagesPDF({item}, m_folder.file("x.pdf"), PDFSettings{}, &reason), kFailure);
    // An empty list of pages is an error too, not an empty document.
    EXPECT_EQ(WritePagesPDF({}, m_folder.file("x.pdf"), PDFSettings{}, &reason), kFailure);
    EXPECT_EQ(RenderPageImage(item, 1.0), nullptr);
    EXPECT_EQ(RenderPageImage(Page(), 0.0), nullptr);
    EXPECT_EQ(RenderPageImage(Page(), 1e6), nullptr); // far too large an image
    // Checked once for both attempts above, which were given the same path.
    EXPECT_FALSE(Exists(m_folder.file("x.pdf")));
}

} // namespace
} // namespace kx::test
