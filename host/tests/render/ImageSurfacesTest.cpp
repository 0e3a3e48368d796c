// Placed images whose files are something else by the time they are drawn: a folder, a FIFO, a
// device, a file too large or not an image. Each is left out with its reason; nothing throws
// and nothing waits.
#include "render/ImageSurfaces.h"
#include "CraftedJpeg.h"
#include "CraftedPng.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "IExportCmdData.h"
#include "PictureBomb.h"
#include "StreamUtil.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

class ImageSurfacesTest : public RenderFixture {
protected:
    // A copy of the image at `source` whose header claims width × height pixels: a few hundred
    // bytes that would decode to gigabytes.
    std::string Bomb(const std::string& source, const std::string& name, unsigned width, unsigned height)
    {
        std::ifstream in(source, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string path = m_folder.file(name);
        WriteBytes(path, PictureBomb(bytes, width, height));
        return path;
    }
    // A JPEG of width x height pixels made by cjpeg: the left half red, the right half blue.
    std::string MakeTwoColourJpeg(int width, int height)
    {
        const std::string ppm = m_folder.file("halves.ppm"), jpeg = m_folder.file("halves.jpg");
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out << (x < width / 2 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3));
        out.close();
        EXPECT_EQ(RunTool("cjpeg -quality 95 -outfile '" + jpeg + "' '" + ppm + "'"), 0);
        return jpeg;
    }
};

TEST_F(ImageSurfacesTest, FilesThatAreNoImagesGiveTheirReason)
{
    const std::string folder = m_folder.file("folder.png");
    fs::create_directory(folder);
    const std::string fifo = m_folder.file("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = m_folder.file("huge.png");
    fs::copy_file(MakePng(), huge);
    fs::resize_file(huge, kMaxImageFileBytes + 1); // sparse: nothing is written
    const std::string text = m_folder.file("text.png");
    WriteBytes(text, "no picture");
    const std::string jpegBomb = Bomb(MakeJpeg(), "bomb.jpg", 20000, 20000);
    const std::string pngBomb = Bomb(MakePng(), "bomb.png", 65500, 65500);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder, "\"" + folder + "\" is a folder, not a file"},
        {fifo, "\"" + fifo + "\" is not a regular file"},
        {"/dev/zero", "\"/dev/zero\" is not a regular file"},
        {huge, "\"" + huge + "\" is larger than 512 MB"},
        {text, "\"" + text + "\" is neither a PNG nor a JPEG image"},
        {jpegBomb, "\"" + jpegBomb + "\" is 20000 x 20000 pixels, more than the 50 million an image may have"},
        {pngBomb, "\"" + pngBomb + "\" is 65500 x 65500 pixels, more than the 50 million an image may have"},
        {m_folder.file("absent.png"), "Cannot open \"" + m_folder.file("absent.png") + "\": No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(LoadImageSurface(c.path, &reason), nullptr) << c.path;
        EXPECT_EQ(reason, c.reason);
    }
}

// A PNG is decoded no further than its last row: what its compressed data holds after it is
// never inflated, so a stream that goes on past the last row and never ends is drawn; data that
// ends before the last row leaves the picture out as damaged.
TEST_F(ImageSurfacesTest, APngIsDecodedNoFurtherThanItsLastRow)
{
    using crafted_png::After;
    const struct
    {
        const char* name;
        After after;
        bool drawn;
    } cases[] = {{"unended.png", After::kUnended, true},
                 {"cut-short.png", After::kCutShort, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.file(c.name);
        WriteBytes(path, crafted_png::RgbPngWith(96, 96, c.after));
        std::string reason;
        cairo_surface_t* image = LoadImageSurface(path, &reason);
        if (!c.drawn)
        {
            EXPECT_EQ(image, nullptr);
            EXPECT_EQ(reason, "\"" + path + "\" is a damaged PNG image");
            continue;
        }
        ASSERT_NE(image, nullptr) << reason;
        EXPECT_EQ(cairo_image_surface_get_format(image), CAIRO_FORMAT_RGB24);
        ASSERT_EQ(cairo_image_surface_get_width(image), 96);
        ASSERT_EQ(cairo_image_surface_get_height(image), 96);
        const auto* last = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(image) + 95 * cairo_image_surface_get_stride(image));
        EXPECT_EQ(last[95] & 0xFFFFFF, 0x2080E0u) << std::hex << last[95];
        cairo_surface_destroy(image);
    }
}

// The file of a placed image is replaced by a folder of the same name: drawing the page, PDF
// and SWF export leave the image out and go on.
TEST_F(ImageSurfacesTest, AnImageWhoseLinkNowNamesAFolderIsLeftOut)
{
    const std::string png = MakePng();
    Place(png, PMPoint(50, 50));
    fs::remove(png);
    fs::create_directory(png);

    ImageSurfaceCache images;
    EXPECT_EQ(images.Get(png), nullptr);
    EXPECT_EQ(images.Failures().at(png), "\"" + png + "\" is a folder, not a file");

    Raster page(RenderPageImage(Page(), 1));
    ASSERT_TRUE(page.Valid());
    PMString reason;
    std::vector<std::string> leftOut;
    EXPECT_EQ(WritePagesPDF({Page()}, PMString(m_folder.file("page.pdf")), PDFSettings{}, &reason, &leftOut), kSuccess)
        << reason.GetUTF8String();
    EXPECT_EQ(leftOut, std::vector<std::string>{"\"" + png + "\" is a folder, not a file"});
    EXPECT_EQ(RunTool("pdfinfo '" + m_folder.file("page.pdf") + "' > /dev/null"), 0);

    IDFile file;
    FileUtils::PMStringToIDFile(PMString(m_folder.file("page.swf")), file);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWriteLazy(file));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSWFExportCmdBoss));
    command->SetItemList(UIDList(Page()));
    InterfacePtr<ISWFExportCmdData>(command, UseDefaultIID())->Set(stream, 0);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    stream->Close();
    EXPECT_GT(fs::file_size(m_folder.file("page.swf")), 0u);
}

// A raster needs no more of a JPEG's pixels than it draws it at: libjpeg decodes at 1/2, 1/4 or
// 1/8 of the size when that gives enough, and such a smaller surface does not pass for the file.
TEST_F(ImageSurfacesTest, AJpegIsDecodedAtTheSizeItIsDrawn)
{
    const std::string jpeg = MakeTwoColourJpeg(400, 200);
    const struct {
        int minWidth, minHeight, width, height;
    } cases[] = {
        {0, 0, 400, 200}, {50, 25, 50, 25}, {51, 25, 100, 50}, {100, 26, 100, 50}, {200, 100, 200, 100},
        {201, 100, 400, 200}, {5000, 5000, 400, 200},
    };
    for (const auto& c : cases) {
        std::string reason;
        cairo_surface_t* image = LoadImageSurface(jpeg, &reason, c.minWidth, c.minHeight);
        ASSERT_NE(image, nullptr) << reason;
        EXPECT_EQ(cairo_image_surface_get_width(image), c.width) << c.minWidth << " x " << c.minHeight;
        EXPECT_EQ(cairo_image_surface_get_height(image), c.height) << c.minWidth << " x " << c.minHeight;
        const unsigned char* data = nullptr;
        unsigned long length = 0;
        cairo_surface_get_mime_data(image, CAIRO_MIME_TYPE_JPEG, &data, &length);
        EXPECT_EQ(data != nullptr, c.width == 400) << "the file's bytes stand only for its own pixels";
        cairo_surface_destroy(image);
    }

    // A cache decodes anew only when it is asked for more than it holds.
    ImageSurfaceCache images;
    EXPECT_EQ(cairo_image_surface_get_width(images.Get(jpeg, 40, 20)), 50);
    EXPECT_EQ(cairo_image_surface_get_width(images.Get(jpeg, 50, 25)), 50);
    EXPECT_EQ(cairo_image_surface_get_width(images.Get(jpeg, 150, 75)), 200);
    EXPECT_EQ(cairo_image_surface_get_width(images.Get(jpeg)), 400);
    EXPECT_EQ(cairo_image_surface_get_width(images.Get(jpeg, 40, 20)), 400);

    // Drawn at a tenth: both halves in their place.
    Place(jpeg, PMPoint(50, 50));
    Raster page(RenderPageImage(Page(), 0.1));
    ASSERT_TRUE(page.Valid());
    EXPECT_TRUE(Near(page.Pixel(12, 15), 0xFF0000)) << std::hex << page.Pixel(12, 15);
    EXPECT_TRUE(Near(page.Pixel(38, 15), 0x0000FF)) << std::hex << page.Pixel(38, 15);
}

// A CMYK JPEG is drawn in the colours its ink gives, at its size and reduced.
TEST_F(ImageSurfacesTest, ACmykJpegIsDrawnInTheColoursOfItsInk)
{
    // Cyan and magenta in full, no yellow, no black: blue.
    const std::vector<std::uint8_t> bytes = crafted_jpeg::AdobeCmyk(64, 32, {0, 0, 255, 255});
    const std::string jpeg = m_folder.file("cmyk.jpg");
    WriteBytes(jpeg, std::string(bytes.begin(), bytes.end()));
    for (int minWidth : {0, 16})
    {
        std::string reason;
        cairo_surface_t* image = LoadImageSurface(jpeg, &reason, minWidth, minWidth / 2);
        ASSERT_NE(image, nullptr) << reason;
        EXPECT_EQ(cairo_image_surface_get_width(image), minWidth == 0 ? 64 : 16);
        const auto* pixels =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
        EXPECT_TRUE(Near(pixels[0] & 0xFFFFFF, 0x0000FF)) << std::hex << pixels[0];
        cairo_surface_destroy(image);
    }
}

// The PDF export command draws every page and then fails, naming each picture it left out once
// however often it is placed: an export without its pictures is no success.
TEST_F(ImageSurfacesTest, PdfExportNamesEachPictureItLeftOut)
{
    const std::string good = MakePng();
    const std::string folder = m_folder.file("a-folder.png"), fifo = m_folder.file("b-fifo.png");
    const std::string bomb = m_folder.file("c-bomb.jpg");
    for (const std::string& path : {folder, fifo, bomb})
        fs::copy_file(good, path);
    for (const std::string& path : {good, folder, fifo, bomb, bomb})
        Place(path, PMPoint(50, 50));
    fs::remove(folder);
    fs::create_directory(folder);
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::remove(bomb);
    fs::copy_file(Bomb(MakeJpeg(), "bomb.jpg", 20000, 20000), bomb);

    const std::string pdf = m_folder.file("left-out.pdf");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdBoss));
    InterfacePtr<ISysFileData>(command, UseDefaultIID())->Set(IDFile(PMString(pdf)));
    command->SetItemList(UIDList(Page()));
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
    const PMString* reason = ErrorUtils::PMGetGlobalErrorString();
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->GetUTF8String(), "pictures left out:\n\"" + folder + "\" is a folder, not a file\n\"" + fifo
                                           + "\" is not a regular file\n\"" + bomb
                                           + "\" is 20000 x 20000 pixels, more than the 50 million an image may have");
    // The rest is drawn: the readable picture is in the file.
    std::string images;
    EXPECT_EQ(RunTool("pdfimages -list '" + pdf + "' | tail -n +3 | wc -l", &images), 0);
    EXPECT_EQ(images, "1\n");
}

} // namespace
} // namespace kx::test
