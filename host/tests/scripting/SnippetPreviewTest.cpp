// The snippet import provider: which files it takes, and the preview it paints from the
// snippet's thumbnail, compared with what djpeg (an independent decoder) makes of that
// thumbnail.

#include "SnippetTestSupport.h"

#include "CreateObject.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"

#include <cstdio>

namespace kx::test {
namespace {

// A test takes a new document, exports a snippet from it with ExportRectangle, hands the file to
// the provider through Open, and uses DjpegPixels on the same file for the pixels to expect.
class SnippetPreviewTest : public SnippetFixture {
protected:
    static IPMStreamPtr Open(const std::filesystem::path& file)
    {
        return IPMStreamPtr(StreamUtil::CreateFileStreamRead(IDFile(file)));
    }
    static void Write(const std::filesystem::path& file, const std::string& bytes)
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file, so an Open that follows reads the full text. An earlier file of the same name
        // is replaced.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A snippet of one 200 x 100 rectangle: its thumbnail is 128 x 64.
    std::filesystem::path ExportRectangle(const char* name)
    {
        // The longer side, 200, comes down to 128, a factor of 0.64, and the same factor takes 100
        // to 64.
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(m_document.Layer(0), PMRect(50, 50, 250, 150));
        const std::filesystem::path file = Folder() / name;
        EXPECT_EQ(Export(UIDList(frame), file), kSuccess);
        return file;
    }
    // The thumbnail's pixels as djpeg decodes them to RGB (binary PPM), header skipped.
    std::vector<uint8> DjpegPixels(const std::filesystem::path& snippet)
    {
        const std::string xml = ReadFile(snippet);
        const std::string open = "<xmpGImg:image>", close = "</xmpGImg:image>";
        // The search runs from the end, so of several thumbnails in the file the last one is
        // decoded, the one the provider is expected to paint.
        const std::size_t start = xml.rfind(open) + open.size();
        const std::vector<uint8> jpeg = DecodeBase64(xml.substr(start, xml.rfind(close) - start));
        const std::filesystem::path jpegFile = Folder() / "thumb.jpg", ppm = Folder() / "thumb.ppm";
        Write(jpegFile, std::string(jpeg.begin(), jpeg.end()));
        // -rgb makes djpeg write three bytes a pixel, the layout of the preview's 24-bit buffer.
        // The quotes keep a path with blanks in one piece for the shell.
        const std::string command = "djpeg -rgb -pnm -outfile '" + ppm.string() + "' '" + jpegFile.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string bytes = ReadFile(ppm);
        // These 14 bytes fix both size and depth. What follows must be 128 * 64 * 3 = 24576 bytes
        // long to equal a preview buffer.
        const std::string header = "P6\n128 64\n255\n";
        EXPECT_TRUE(bytes.starts_with(header));
        return std::vector<uint8>(bytes.begin() + std::ptrdiff_t(header.size()), bytes.end());
    }

    SnippetDocument m_document;
};

TEST_F(SnippetPreviewTest, TakesSnippetsOnlyAndLeavesTheStreamWhereItWas)
{
    InterfacePtr<IImportProvider> provider(SnippetProvider(), UseDefaultIID());
    ASSERT_NE(provider, nullptr);
    const std::filesystem::path snippet = ExportRectangle("design.inds");
    const std::filesystem::path png = ImagePath();
    const std::filesystem::path other = Folder() / "other.xml";
    // The root's name starts like a snippet's and a thumbnail tag is there too, so neither a
    // prefix match nor a search for the tag is enough to tell a snippet.
    Write(other, "<?xml version=\"1.0\"?>\n<Documents><xmpGImg:image>AAAA</xmpGImg:image></Documents>\n");
    const std::filesystem::path empty = Folder() / "empty.idms";
    Write(empty, "");
    const struct {
        std::filesystem::path file;
        int32 answer;
    } cases[] = {
        {snippet, IImportProvider::kFullImport},
        {png, IImportProvider::kCannotImport},
        {other, IImportProvider::kCannotImport},
        {empty, IImportProvider::kCannotImport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        IPMStreamPtr stream = Open(c.file);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(provider->CanImportThisStream(stream.get()), c.answer);
        // The stream was just opened, so 0 is where it stood before the question, whatever the
        // answer was.
        EXPECT_EQ(stream->GetPosition(), 0);
    }
    EXPECT_EQ(provider->CanImportThisStream(nullptr), IImportProvider::kCannotImport);
}

TEST_F(SnippetPreviewTest, PaintsTheThumbnailAsDjpegDecodesIt)
{
    const std::filesystem::path snippet = ExportRectangle("design.idms");
    InterfacePtr<IImportPreview> preview(SnippetProvider(), UseDefaultIID());
    ASSERT_NE(preview, nullptr);
    // Filled with 7 so that bytes the preview leaves unpainted show up in the comparison. The size
    // asked for is the thumbnail's own, so no scaling stands between the two decoders.
    std::vector<uint8> buffer(128 * 64 * 3, 7);
    IPMStreamPtr stream = Open(snippet);
    ASSERT_EQ(preview->Create24bitRGBPreview(buffer.data(), 128, 64, stream.get(), kTrue), kSuccess);
    EXPECT_EQ(buffer, DjpegPixels(snippet));
    // The thumbnail's outline on its paper: dark at the corner, white inside.
    EXPECT_LT(buffer[0], 128);
    // Row 32, column 64 is the middle of the picture: its red byte is at (32 * 128 + 64) * 3 =
    // 12480. The bounds leave room because JPEG does not keep exact values.
    EXPECT_GT(buffer[(32 * 128 + 64) * 3], 230);
}

// A second picture placed before the thumbnail (another tool's metadata) is not the preview.
TEST_F(SnippetPreviewTest, TheLastThumbnailOfTheFileIsPainted)
{
    const std::filesystem::path snippet = ExportRectangle("design.idms");
    std::string xml = ReadFile(snippet);
    const std::size_t root = xml.find("<Document ");
    // A comment between the XML declaration and the root keeps the file well-formed while putting
    // a thumbnail tag ahead of the real one.
    xml.insert(root, "<!-- <xmpGImg:image>/9j/4AAQ</xmpGImg:image> -->\n");
    Write(snippet, xml);
    InterfacePtr<IImportPreview> preview(SnippetProvider(), UseDefaultIID());
    std::vector<uint8> buffer(128 * 64 * 3, 7);
    IPMStreamPtr stream = Open(snippet);
    ASSERT_EQ(preview->Create24bitRGBPreview(buffer.data(), 128, 64, stream.get(), kTrue), kSuccess);
    EXPECT_EQ(buffer, DjpegPixels(snippet));
}

TEST_F(SnippetPreviewTest, ASnippetWithoutAReadableThumbnailPaintsNothing)
{
    const std::filesystem::path snippet = ExportRectangle("design.idms");
    const std::string xml = ReadFile(snippet);
    // Both offsets refer to the untouched text: just past the opening tag and at the start of the
    // closing one. The third form steps back over the opening tag and skips the closing tag's 16
    // characters, which removes the whole element.
    const std::size_t open = xml.rfind("<xmpGImg:image>") + std::string("<xmpGImg:image>").size();
    const std::size_t close = xml.rfind("</xmpGImg:image>");
    const std::string damaged[] = {
        xml.substr(0, open) + "not*base64" + xml.substr(close),
        xml.substr(0, open) + "AAAA" + xml.substr(close), // Base64, but no picture
        xml.substr(0, open - std::string("<xmpGImg:image>").size()) + xml.substr(close + 16),
    };
    InterfacePtr<IImportPreview> preview(SnippetProvider(), UseDefaultIID());
    for (const std::string& text : damaged) {
        Write(snippet, text);
        std::vector<uint8> buffer(16 * 8 * 3, 7);
        IPMStreamPtr stream = Open(snippet);
        EXPECT_EQ(preview->Create24bitRGBPreview(buffer.data(), 16, 8, stream.get(), kTrue), kFailure);
        // A failed call must leave the caller's buffer as it was, not half painted.
        EXPECT_EQ(buffer, std::vector<uint8>(16 * 8 * 3, 7));
    }
}

} // namespace
} // namespace kx::test
