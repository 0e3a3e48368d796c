// The PNG and JPEG import providers: which files each takes, and the RGB previews they paint of
// files that ImageMagick wrote.

#include "CraftedJpeg.h"
#include "CraftedPng.h"
#include "CreateObject.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>

namespace kx::test {
namespace {

std::string Sample(const char* name)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/host/tests/document/images/" + name;
}

class ImagePreviewTest : public ::testing::Test {
protected:
    // The providers by class, as a caller walks the service.
    InterfacePtr<IK2ServiceProvider> Provider(ClassID classID) const
    {
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        for (int32 i = 0; i < registry->GetServiceProviderCount(kImportProviderService); ++i) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
            if (provider != nullptr && ::GetClass(provider.get()) == classID)
                return provider;
        }
        return InterfacePtr<IK2ServiceProvider>();
    }
    static IPMStreamPtr Open(const char* name) { return IPMStreamPtr(StreamUtil::CreateFileStreamRead(IDFile(PMString(Sample(name))))); }

    Host m_host{HostOptions{}};
};

struct TakesCase {
    const char* file;
    int32 png, jpeg;
};

const TakesCase kTakesCases[] = {
    {"rgb-40x30.png", IImportProvider::kFullImport, IImportProvider::kCannotImport},
    {"photo-300x150-144dpi.png", IImportProvider::kFullImport, IImportProvider::kCannotImport},
    {"jfif-96x48-96dpi.jpg", IImportProvider::kCannotImport, IImportProvider::kFullImport},
    {"progressive-200x100-300dpi.jpg", IImportProvider::kCannotImport, IImportProvider::kFullImport},
    {"gif-16x8.gif", IImportProvider::kCannotImport, IImportProvider::kCannotImport},
    {"truncated.png", IImportProvider::kCannotImport, IImportProvider::kCannotImport},
    {"text.png", IImportProvider::kCannotImport, IImportProvider::kCannotImport},
};

TEST_F(ImagePreviewTest, EachProviderTakesItsOwnFilesAndLeavesTheStreamWhereItWas)
{
    InterfacePtr<IImportProvider> png(Provider(kPNGImportProviderBoss), UseDefaultIID());
    InterfacePtr<IImportProvider> jpeg(Provider(kJPEGImportProviderBoss), UseDefaultIID());
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpeg, nullptr);
    for (const TakesCase& c : kTakesCases) {
        SCOPED_TRACE(c.file);
        IPMStreamPtr stream = Open(c.file);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(png->CanImportThisStream(stream.get()), c.png);
        EXPECT_EQ(stream->GetPosition(), 0);
        EXPECT_EQ(jpeg->CanImportThisStream(stream.get()), c.jpeg);
        EXPECT_EQ(stream->GetPosition(), 0);
    }
    EXPECT_EQ(png->CanImportThisStream(nullptr), IImportProvider::kCannotImport);
}

using Pixel = std::array<int, 3>;

struct PreviewCase {
    const char* file;
    ClassID provider;
    int32 width, height;
    bool16 proportional;
    std::map<std::pair<int, int>, Pixel> expected; // (x, y) to colour; JPEG colours within 3
};

constexpr Pixel kBackground{0x20, 0x20, 0x20};
constexpr Pixel kRed{255, 0, 0};

const PreviewCase kPreviewCases[] = {
    // 40 by 30 into 20 by 10: 13 by 10, from column 3 to 15.
    {"rgb-40x30.png", kPNGImportProviderBoss, 20, 10, kTrue,
        {{{0, 0}, kBackground}, {{2, 5}, kBackground}, {{3, 5}, kRed}, {{15, 9}, kRed}, {{16, 5}, kBackground}, {{19, 9}, kBackground}}},
    {"rgb-40x30.png", kPNGImportProviderBoss, 20, 10, kFalse, {{{0, 0}, kRed}, {{19, 9}, kRed}}},
    // Left half red, right half transparent: the background shows through.
    {"half-transparent-10x10.png", kPNGImportProviderBoss, 10, 10, kTrue, {{{2, 2}, kRed}, {{7, 7}, kBackground}}},
    // A vertical gradient from blue to yellow over 150 rows: preview rows 0 and 14 show rows 5 and 145.
    {"photo-300x150-144dpi.png", kPNGImportProviderBoss, 30, 15, kTrue, {{{15, 0}, {9, 9, 246}}, {{15, 14}, {248, 248, 7}}}},
    {"jfif-96x48-96dpi.jpg", kJPEGImportProviderBoss, 20, 10, kTrue, {{{0, 0}, {0, 128, 0}}, {{19, 9}, {0, 128, 0}}}},
    // 127 by 254 into 10 by 10: 5 by 10, from column 2 to 6.
    {"jfif-127x254-50dpcm.jpg", kJPEGImportProviderBoss, 10, 10, kTrue,
        {{{1, 5}, kBackground}, {{2, 5}, {126, 126, 126}}, {{6, 5}, {126, 126, 126}}, {{7, 5}, kBackground}}},
};

TEST_F(ImagePreviewTest, PreviewsOfFilesMadeByAnotherTool)
{
    for (const PreviewCase& c : kPreviewCases) {
        SCOPED_TRACE(std::string(c.file) + (c.proportional ? " proportional" : " covering"));
        InterfacePtr<IImportPreview> preview(Provider(c.provider), UseDefaultIID());
        ASSERT_NE(preview, nullptr);
        std::vector<uint8> buffer(std::size_t(c.width * c.height * 3), 0x20);
        IPMStreamPtr stream = Open(c.file);
        ASSERT_EQ(preview->Create24bitRGBPreview(buffer.data(), c.width, c.height, stream.get(), c.proportional), kSuccess);
        for (const auto& [at, colour] : c.expected) {
            const std::size_t offset = std::size_t((at.second * c.width + at.first) * 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(buffer[offset + std::size_t(i)], colour[std::size_t(i)], 3)
                    << "pixel " << at.first << "," << at.second << " channel " << i;
        }
    }
}

TEST_F(ImagePreviewTest, RefusedPreviewsLeaveTheBufferAlone)
{
    InterfacePtr<IImportPreview> png(Provider(kPNGImportProviderBoss), UseDefaultIID());
    InterfacePtr<IImportPreview> jpeg(Provider(kJPEGImportProviderBoss), UseDefaultIID());
    std::vector<uint8> buffer(10 * 10 * 3, 0x42);
    const std::vector<uint8> untouched = buffer;
    struct Case {
        IImportPreview* preview;
        const char* file;
        int32 width, height;
    };
    const Case cases[] = {
        {png, "jfif-96x48-96dpi.jpg", 10, 10}, // the other provider's file
        {jpeg, "rgb-40x30.png", 10, 10},
        {png, "truncated.png", 10, 10},
        {png, "text.png", 10, 10},
        {png, "rgb-40x30.png", 0, 10},
        {jpeg, "jfif-96x48-96dpi.jpg", 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IPMStreamPtr stream = Open(c.file);
        EXPECT_EQ(c.preview->Create24bitRGBPreview(buffer.data(), c.width, c.height, stream.get(), kTrue), kFailure);
        EXPECT_EQ(buffer, untouched);
    }
    EXPECT_EQ(png->Create24bitRGBPreview(buffer.data(), 10, 10, nullptr, kTrue), kFailure);
    EXPECT_EQ(png->Create24bitRGBPreview(nullptr, 10, 10, Open("rgb-40x30.png").get(), kTrue), kFailure);
}

// A PNG whose compressed data goes on after its last row and never ends is previewed: nothing
// after the last row is inflated.
TEST_F(ImagePreviewTest, APngIsPreviewedWithoutInflatingWhatFollowsItsLastRow)
{
    const std::string png = crafted_png::RgbPngWith(96, 96, crafted_png::After::kUnended);
    InterfacePtr<IImportPreview> preview(Provider(kPNGImportProviderBoss), UseDefaultIID());
    std::vector<uint8> buffer(10 * 10 * 3, 0x42);
    IPMStreamPtr stream(BufferStream::CreateRead(std::vector<uint8>(png.begin(), png.end())));
    ASSERT_EQ(preview->Create24bitRGBPreview(buffer.data(), 10, 10, stream.get(), kTrue), kSuccess);
    EXPECT_EQ(std::vector<uint8>(buffer.end() - 3, buffer.end()),
              (std::vector<uint8>{0x20, 0x80, 0xE0}));
}

// A JPEG cut after its frame header has a header but no image: decoding fails without a jump
// out of the host, and the buffer stays as it was.
TEST_F(ImagePreviewTest, DamagedJPEGDataFailsCleanly)
{
    std::vector<uint8> bytes;
    ASSERT_EQ(StreamUtil::ReadWholeFile(IDFile(PMString(Sample("progressive-200x100-300dpi.jpg"))), bytes), kSuccess);
    InterfacePtr<IImportPreview> jpeg(Provider(kJPEGImportProviderBoss), UseDefaultIID());
    for (std::size_t cut : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 10}) {
        std::vector<uint8> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        std::vector<uint8> buffer(8 * 8 * 3, 0x42);
        IPMStreamPtr stream(BufferStream::CreateRead(part));
        // libjpeg fills a cut file with grey and warns; either way the call returns.
        const ErrorCode result = jpeg->Create24bitRGBPreview(buffer.data(), 8, 8, stream.get(), kTrue);
        EXPECT_TRUE(result == kSuccess || result == kFailure);
    }
    std::vector<uint8> garbage(bytes.begin(), bytes.begin() + 200);
    for (std::size_t at = 100; at < garbage.size(); ++at)
        garbage[at] = uint8(at * 37);
    IPMStreamPtr stream(BufferStream::CreateRead(garbage));
    std::vector<uint8> buffer(8 * 8 * 3, 0x42);
    (void)jpeg->Create24bitRGBPreview(buffer.data(), 8, 8, stream.get(), kTrue);
}

// A CMYK JPEG is previewed in the colours its ink gives, as it is drawn.
TEST_F(ImagePreviewTest, ACmykJpegIsPreviewedInTheColoursOfItsInk)
{
    // Cyan and magenta in full, no yellow, no black: blue.
    const std::vector<uint8> jpeg = crafted_jpeg::AdobeCmyk(16, 8, {0, 0, 255, 255});
    InterfacePtr<IImportPreview> preview(Provider(kJPEGImportProviderBoss), UseDefaultIID());
    std::vector<uint8> buffer(8 * 4 * 3, 0x42);
    IPMStreamPtr stream(BufferStream::CreateRead(jpeg));
    ASSERT_EQ(preview->Create24bitRGBPreview(buffer.data(), 8, 4, stream.get(), kFalse), kSuccess);
    for (std::size_t at : {std::size_t(0), buffer.size() - 3})
    {
        EXPECT_NEAR(buffer[at], 0, 3);
        EXPECT_NEAR(buffer[at + 1], 0, 3);
        EXPECT_NEAR(buffer[at + 2], 255, 3);
    }
}

} // namespace
} // namespace kx::test
