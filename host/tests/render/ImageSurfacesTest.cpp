// Placed images whose files are something else by the time they are drawn: a folder, a FIFO, a
// device, a file too large or not an image. Each is left out with its reason; nothing throws
// and nothing waits.
#include "FileUtils.h"
#include "IExportCmdData.h"
#include "StreamUtil.h"
#include "render/ImageSurfaces.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

class ImageSurfacesTest : public RenderFixture {};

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
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder, "\"" + folder + "\" is a folder, not a file"},
        {fifo, "\"" + fifo + "\" is not a regular file"},
        {"/dev/zero", "\"/dev/zero\" is not a regular file"},
        {huge, "\"" + huge + "\" is larger than 512 MB"},
        {text, "\"" + text + "\" is neither a PNG nor a JPEG image"},
        {m_folder.file("absent.png"), "Cannot open \"" + m_folder.file("absent.png") + "\": No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(LoadImageSurface(c.path, &reason), nullptr) << c.path;
        EXPECT_EQ(reason, c.reason);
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
    EXPECT_EQ(WritePagesPDF({Page()}, PMString(m_folder.file("page.pdf")), PDFSettings{}, &reason), kSuccess)
        << reason.GetUTF8String();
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

} // namespace
} // namespace kx::test
