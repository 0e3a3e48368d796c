// What the settings of PDF export presets and print styles change in the files written: the
// images stored in a PDF (read back with pdfimages), the copies of a PostScript job (counted by
// Ghostscript).
#include "CreateObject.h"
#include "FileUtils.h"
#include "IExportCmdData.h"
#include "IOutputStyles.h"
#include "render/RenderFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace kx::test {
namespace {

// One image of a `pdfimages -list` listing.
struct StoredImage {
    // Size of the image as stored in the PDF, after any downsampling, not the size of the file
    // that was placed.
    int width = 0, height = 0;
    std::string encoding;
    // Horizontal resolution only; the vertical one is not read from the listing.
    int pixelsPerInch = 0;
};

// Runs pdfimages and turns each row whose type is "image" into one entry, in the order of the
// listing. A failing tool only records a test failure here and the rows parsed so far are still
// returned, so callers assert the number of entries before they index them.
std::vector<StoredImage> StoredImages(const std::string& pdf)
{
    std::string listing;
    EXPECT_EQ(RunTool("pdfimages -list '" + pdf + "'", &listing), 0);
    std::istringstream lines(listing);
    std::string line;
    std::vector<StoredImage> images;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2)
            continue; // the heading and its rule
        std::istringstream fields(line);
        std::string page, num, type, colour, comp, bpc, interp, object, id, ppiX;
        StoredImage image;
        // The columns are read by position, in the order pdfimages prints them. Object number and
        // generation are two separate fields under one heading, so the horizontal resolution is
        // the thirteenth field. It is read as text, and a row that ends early leaves it empty,
        // which atoi turns into 0.
        fields >> page >> num >> type >> image.width >> image.height >> colour >> comp >> bpc >> image.encoding >> interp
            >> object >> id >> ppiX;
        image.pixelsPerInch = std::atoi(ppiX.c_str());
        // An image with transparency is listed a second time as a row of type "smask". Dropping
        // such rows keeps one entry per image. The type column is not the encoding column, where
        // "image" means data that is not stored as JPEG.
        if (type == "image")
            images.push_back(image);
    }
    return images;
}

// Makes test pictures of 600 × 600 pixels, places them at a known resolution and exports the
// pages, so that a test can work out beforehand the pixel size each stored image must have.
class OutputSettingsTest : public RenderFixture {
protected:
    // An image of 600 × 600 pixels of many colours (so that JPEG quality shows in its size),
    // transparent at the top left when `withAlpha`.
    cairo_surface_t* Picture(bool withAlpha)
    {
        // RGB24 ignores the top byte of each pixel, while ARGB32 takes it as alpha with the
        // colours already multiplied by it.
        cairo_surface_t* surface = cairo_image_surface_create(withAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, 600, 600);
        // Cairo requires a flush before the pixels are touched directly and the mark-dirty call
        // afterwards; without them it may work from stale data.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // A fixed seed gives the same noise in every call, so the PNG and the JPEG start from the
        // same pixels and the file sizes are comparable between runs.
        uint32 seed = 12345;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x) {
                // The generator relies on unsigned arithmetic wrapping at 32 bits. The noise is
                // taken from bits 16 to 21, since the low bits of such a generator repeat after
                // very few steps; it ranges from 0 to 63.
                seed = seed * 1103515245u + 12345u;
                const uint32 alpha = withAlpha && x < 100 && y < 100 ? 0 : 0xFF;
                const uint32 noise = (seed >> 16) & 0x3F;
                // Transparent pixels need zero colour because the format is premultiplied. Red is
                // a ramp plus noise that wraps at 256: at x = 599 the ramp gives 254, and with
                // noise 10 the sum 264 becomes 8. These jumps add detail that JPEG has to spend
                // bytes on.
                const uint32 red = alpha ? (x * 255 / 600 + noise) & 0xFF : 0, blue = alpha ? (y * 255 / 600) & 0xFF : 0;
                // The stride counts bytes, so the row is found on the byte pointer before the cast
                // to 32-bit pixels. Multiplication binds tighter than the shift: green is 0x80 in
                // opaque pixels and 0 in transparent ones.
                reinterpret_cast<uint32*>(data + y * stride)[x] = alpha << 24 | red << 16 | 0x80u * (alpha != 0) << 8 | blue;
            }
        cairo_surface_mark_dirty(surface);
        return surface;
    }
    std::string MakePng(const char* name, bool withAlpha)
    {
        cairo_surface_t* surface = Picture(withAlpha);
        const std::string path = m_folder.file(name);
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        return path;
    }
    // The same picture as a JPEG made by cjpeg (libjpeg-turbo's encoder) from a PPM.
    std::string MakeJpeg(const char* name)
    {
        // The opaque variant is used because a PPM has no alpha channel.
        cairo_surface_t* surface = Picture(false);
        const std::string ppm = m_folder.file("photo.ppm"), jpeg = m_folder.file(name);
        {
            // The inner block ends the stream's life, so that the PPM is flushed and closed before
            // cjpeg opens it.
            std::ofstream out(ppm, std::ios::binary);
            out << "P6\n600 600\n255\n";
            const unsigned char* data = cairo_image_surface_get_data(surface);
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 600; ++x) {
                    const uint32 pixel = reinterpret_cast<const uint32*>(data + y * cairo_image_surface_get_stride(surface))[x];
                    // The casts to char keep the low eight bits and write them as raw bytes; a
                    // plain integer would be written as decimal digits. A pixel 0xFF3F8010 gives
                    // the three bytes 3F 80 10.
                    out << char(pixel >> 16) << char(pixel >> 8) << char(pixel);
                }
        }
        cairo_surface_destroy(surface);
        EXPECT_EQ(RunTool("cjpeg -quality 95 -outfile '" + jpeg + "' '" + ppm + "'"), 0);
        return jpeg;
    }
    // A PNG of 600 × 600 pixels of one colour (0xRRGGBB).
    std::string MakeSolidPng(const char* name, uint32 colour)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 600);
        cairo_t* cairo = cairo_create(surface);
        // The red part is shifted but not masked, so the colour must have nothing above its 24
        // bits. For 0x00C000 the parts are 0, 192 / 255 and 0.
        cairo_set_source_rgb(cairo, (colour >> 16) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        const std::string path = m_folder.file(name);
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        return path;
    }
    // Places the image in a new graphic frame on the page, at its own size.
    UIDRef PlaceOnPage(const std::string& imagePath, const PMPoint& topLeft, int32 page)
    {
        URI uri;
        Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(imagePath)), uri);
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        // The rectangle has no extent, only a position, so its corner serves for both points given
        // to the placement data.
        const PMRect at = OnPage(PMRect(topLeft.X(), topLeft.Y(), topLeft.X(), topLeft.Y()), page);
        InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(LayerOfSpread(page), at.LeftTop(), at.LeftTop());
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(DataBase(), uri);
        EXPECT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        // The new frame is the first entry of the command's item list, which is read only after
        // the command has been processed.
        return place->GetItemList()->GetRef(0);
    }
    // Places the image 600 pixels wide in 144 points: 300 pixels per inch.
    void PlaceAt300Ppi(const std::string& image, const PMPoint& topLeft, int32 page = 0)
    {
        const UIDRef frame = PlaceOnPage(image, topLeft, page);
        InterfacePtr<ITransform> transform(frame, UseDefaultIID());
        // The new matrix replaces the scale and keeps the translation: the point where the frame's
        // inner origin lay in its parent stays put. 600 pixels × 0.24 are 144 points, or two
        // inches, hence 300 pixels per inch. This holds for pictures that come in at one point per
        // pixel.
        PMMatrix matrix = transform->GetInnerToParentMatrix();
        const PMPoint origin = matrix.TransformPoint(PMPoint(0, 0));
        PMMatrix scaled(0.24, 0, 0, 0.24, origin.X(), origin.Y());
        transform->SetInnerToParentMatrix(scaled);
    }
    // The first `pages` pages (one page per spread) as a PDF.
    ErrorCode ExportPDF(const std::string& path, int32 resolution, int32 quality, int32 pages = 1)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdBoss));
        InterfacePtr<IPDFExportPrefs> prefs(command, UseDefaultIID());
        prefs->SetImageResolution(resolution);
        prefs->SetJPEGQuality(quality);
        IDFile file;
        FileUtils::PMStringToIDFile(PMString(path), file);
        InterfacePtr<ISysFileData>(command, UseDefaultIID())->Set(file);
        // The list starts with the first page and the loop adds the others from index 1, so with
        // `pages` at 1 it does not run. A test must have added the further spreads before it asks
        // for them.
        UIDList items(Page());
        for (int32 page = 1; page < pages; ++page)
            items.Append(Page(page));
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command);
    }
};

// The expected sizes follow from the two inches each picture covers: at 150 pixels per inch 300
// pixels remain of 600, at 100 there are 200. A resolution of 0 asks for no downsampling and a
// quality of 0 for no JPEG compression.
TEST_F(OutputSettingsTest, ImageResolutionAndJPEGQualityDecideHowPlacedImagesAreStored)
{
    const std::string jpeg = MakeJpeg("photo.jpg");
    // The photo is placed before the drawing, and the checks below rely on that order: the first
    // listed image is compared with `photo`, the second with `drawing`.
    PlaceAt300Ppi(jpeg, PMPoint(50, 50));
    PlaceAt300Ppi(MakePng("drawing.png", false), PMPoint(250, 50));
    const struct {
        int32 resolution, quality;
        StoredImage photo, drawing; // width, height, encoding, pixels per inch
    } cases[] = {
        // As placed: the JPEG file's own data, the PNG without loss.
        {0, 0, {600, 600, "jpeg", 300}, {600, 600, "image", 300}},
        // Downsampled images above the resolution; without a quality, stored without loss.
        {150, 0, {300, 300, "image", 150}, {300, 300, "image", 150}},
        {100, 0, {200, 200, "image", 100}, {200, 200, "image", 100}},
        // A resolution above the images' own changes nothing.
        {600, 0, {600, 600, "jpeg", 300}, {600, 600, "image", 300}},
        // A quality: every opaque image is JPEG.
        {0, 60, {600, 600, "jpeg", 300}, {600, 600, "jpeg", 300}},
        {150, 60, {300, 300, "jpeg", 150}, {300, 300, "jpeg", 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("resolution " + std::to_string(c.resolution) + ", quality " + std::to_string(c.quality));
        // Each case writes over the same file, so the listing is read before the next export.
        const std::string pdf = m_folder.file("images.pdf");
        ASSERT_EQ(ExportPDF(pdf, c.resolution, c.quality), kSuccess);
        const std::vector<StoredImage> images = StoredImages(pdf);
        ASSERT_EQ(images.size(), 2u);
        for (const auto& [got, want] : {std::pair(images[0], c.photo), std::pair(images[1], c.drawing)}) {
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_EQ(got.encoding, want.encoding);
            // The listed resolution is worked out from the image's size on the page and may be
            // rounded, so a difference of one is allowed.
            EXPECT_NEAR(got.pixelsPerInch, want.pixelsPerInch, 1);
        }
    }
    // As placed, the PDF holds the JPEG file's bytes unchanged.
    ASSERT_EQ(ExportPDF(m_folder.file("asplaced.pdf"), 0, 0), kSuccess);
    // With -j, pdfimages writes JPEG data out as it is stored in the PDF instead of decoding it,
    // which makes a byte-by-byte comparison meaningful. The photo is the first image, hence the
    // number 000.
    ASSERT_EQ(RunTool("pdfimages -j -f 1 -l 1 '" + m_folder.file("asplaced.pdf") + "' '" + m_folder.file("x") + "'"), 0);
    EXPECT_EQ(ReadFile(m_folder.file("x-000.jpg")), ReadFile(jpeg));
}

TEST_F(OutputSettingsTest, JPEGQualityChangesTheStoredImagesAndTheirLook)
{
    PlaceAt300Ppi(MakePng("drawing.png", false), PMPoint(50, 50));
    std::size_t sizes[2] = {};
    // The lower quality comes first, so `sizes[0]` belongs to 20 and `sizes[1]` to 90 in the
    // comparison at the end.
    const int32 qualities[2] = {20, 90};
    for (int i = 0; i < 2; ++i) {
        const std::string pdf = m_folder.file("q" + std::to_string(qualities[i]) + ".pdf");
        ASSERT_EQ(ExportPDF(pdf, 0, qualities[i]), kSuccess);
        const std::string prefix = m_folder.file("q" + std::to_string(qualities[i]));
        ASSERT_EQ(RunTool("pdfimages -j '" + pdf + "' '" + prefix + "'"), 0);
        const std::string stored = ReadFile(prefix + "-000.jpg");
        sizes[i] = stored.size();
        // What is stored decodes at the image's size.
        std::string header;
        // Fifteen bytes are exactly the PPM header for this size: 3 for the format line, 8 for
        // "600 600" with its line end and 4 for "255" with its own.
        ASSERT_EQ(RunTool("djpeg -pnm '" + prefix + "-000.jpg' | head -c 15", &header), 0);
        EXPECT_EQ(header.rfind("P6\n600 600\n", 0), 0u) << header;
    }
    // The multiplication comes before the integer division, so the limit is one and a half times
    // the smaller file: 100000 bytes at quality 20 require more than 150000 at quality 90.
    EXPECT_GT(sizes[1], sizes[0] * 3 / 2) << "quality 20: " << sizes[0] << " bytes, quality 90: " << sizes[1];
}

TEST_F(OutputSettingsTest, ImagesWithTransparencyStayWithoutLoss)
{
    PlaceAt300Ppi(MakePng("cutout.png", true), PMPoint(50, 50));
    const std::string pdf = m_folder.file("cutout.pdf");
    // The export asks for both downsampling and JPEG. Only the first may take effect: 600 pixels
    // become 300, while the encoding stays lossless, because JPEG data cannot carry the alpha.
    ASSERT_EQ(ExportPDF(pdf, 150, 60), kSuccess);
    std::string listing;
    // The raw listing is needed besides the parsed one, since StoredImages leaves out the very row
    // that shows the mask.
    ASSERT_EQ(RunTool("pdfimages -list '" + pdf + "'", &listing), 0);
    const std::vector<StoredImage> images = StoredImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].encoding, "image");
    EXPECT_EQ(images[0].width, 300);
    EXPECT_NE(listing.find("smask"), std::string::npos) << listing; // the transparency is kept
}

TEST_F(OutputSettingsTest, AnImagePlacedOnManyPagesIsStoredOnce)
{
    const std::string jpeg = MakeJpeg("photo.jpg");
    for (int32 page = 0; page < 3; ++page) {
        // The document already has its first spread; only the second and third have to be added
        // before something is placed on them.
        if (page > 0) {
            ASSERT_EQ(AddSpread(), kSuccess);
        }
        PlaceAt300Ppi(jpeg, PMPoint(50, 50), page);
    }
    // Both ways of storing are covered: 0 keeps the JPEG file's own data, 150 makes a downsampled
    // copy, and either must be shared by the pages.
    for (const int32 resolution : {0, 150}) {
        SCOPED_TRACE("resolution " + std::to_string(resolution));
        const std::string pdf = m_folder.file("pages.pdf");
        ASSERT_EQ(ExportPDF(pdf, resolution, 0, 3), kSuccess);
        std::string listing;
        ASSERT_EQ(RunTool("pdfimages -list '" + pdf + "'", &listing), 0);
        // One row per page, each naming the same image object.
        std::istringstream lines(listing);
        // Object numbers collect in a set, so three rows that name one object leave a single
        // entry, while a copy per page would leave three.
        std::set<std::string> objects;
        int rows = 0;
        std::string line;
        for (int n = 0; std::getline(lines, line); ++n) {
            std::istringstream fields(line);
            std::string page, num, type, width, height, colour, comp, bpc, encoding, interp, object;
            fields >> page >> num >> type >> width >> height >> colour >> comp >> bpc >> encoding >> interp >> object;
            if (n >= 2 && type == "image")
                ++rows, objects.insert(object);
        }
        EXPECT_EQ(rows, 3) << listing;
        EXPECT_EQ(objects.size(), 1u) << listing;
    }
}

// Downsampled copies are kept per image while the file is written: images of the same size on
// different pages must each keep their own copy.
TEST_F(OutputSettingsTest, DownsampledImagesOfTheSameSizeOnDifferentPagesStayApart)
{
    const uint32 colours[] = {0xFF0000, 0x0000FF, 0x00C000, 0xFFFF00};
    // The four pictures differ only in colour. Each is downsampled from 600 pixels to about 417
    // (600 × 50 / 72), so a copy mixed up between pages would go unnoticed by size and shows only
    // in the rendered colour.
    for (int32 page = 0; page < 4; ++page) {
        if (page > 0) {
            ASSERT_EQ(AddSpread(), kSuccess);
        }
        // 600 pixels in 600 points: 72 pixels per inch, more than the export's 50.
        PlaceOnPage(MakeSolidPng(("colour" + std::to_string(page) + ".png").c_str(), colours[page]), PMPoint(0, 0), page);
    }
    const std::string pdf = m_folder.file("colours.pdf");
    ASSERT_EQ(ExportPDF(pdf, 50, 0, 4), kSuccess);
    for (int32 page = 0; page < 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const std::string prefix = m_folder.file("page" + std::to_string(page));
        const std::string number = std::to_string(page + 1);
        // The page range is narrowed to one page, and -singlefile makes pdftoppm write the plain
        // prefix plus ".png" without a page number, which is the name opened next.
        ASSERT_EQ(RunTool("pdftoppm -r 36 -png -singlefile -f " + number + " -l " + number + " '" + pdf + "' '" + prefix + "'"), 0);
        const Raster raster(prefix + ".png");
        ASSERT_TRUE(raster.Valid());
        // The image's middle, (300, 300) points, at half a pixel per point.
        EXPECT_TRUE(Near(raster.Pixel(150, 150), colours[page])) << std::hex << raster.Pixel(150, 150);
    }
}

class PrintStyleSettingsTest : public RenderFixture {
protected:
    // Prints the document to a PostScript file with the named style. The fresh print data are
    // given only the destination; the style goes along as a separate reference, looked up by name,
    // and the number of copies is expected to come from it.
    ErrorCode PrintToFile(const PMString& style, const std::string& path)
    {
        InterfacePtr<IPrintData> printData(CreateObject2<IPrintData>(kPrintDataBoss));
        InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
        printData->SetOutput(IPrintData::kToPostScriptFile);
        printData->SetOutputFile(PMString(path));
        InterfacePtr<ICommand> print(CmdUtils::CreateCommand(kPrintCmdBoss));
        InterfacePtr<IDocument> document = Document();
        InterfacePtr<IPrintCmdData>(print, UseDefaultIID())
            ->Set(nullptr, document, nullptr, 4, printData, styles->GetNthStyleRef(styles->GetStyleIndexByName(style)));
        return CmdUtils::ExecuteCommand(print);
    }
};

TEST_F(PrintStyleSettingsTest, TheStylesCopiesRepeatTheJobsPages)
{
    // With a second page the job has two pages, so three copies must give 3 × 2 = 6.
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    InterfacePtr<IPrintData> settings(styles->QueryStyle(styles->GetNthStyleRef(0)));
    // The copies are changed on settings queried from the first style and then saved under a new
    // name. The "[Default]" case still expects two pages, so this change must not reach the style
    // the settings came from.
    settings->SetCopies(3);
    ASSERT_EQ(styles->AddStyle("Three proofs", settings), kSuccess);
    // A name that no style has must still print, with a single copy of the two pages.
    const struct {
        const char* style;
        int pages;
    } cases[] = {{"[Default]", 2}, {"Three proofs", 6}, {"Not a style", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const std::string ps = m_folder.file("job.ps");
        ASSERT_EQ(PrintToFile(c.style, ps), kSuccess);
        EXPECT_EQ(PostScriptPages(ps), c.pages);
    }
}

} // namespace
} // namespace kx::test
