// Placing PNG and JPEG files: headers of files that ImageMagick wrote (images/README.txt), Exif
// resolutions, damaged and foreign files, the import-and-place command, links and file URIs,
// the import service and the place gun, undo and save/open.

#include "IK2ServiceRegistry.h"
#include "IPlacedImages.h"
#include "ISession.h"
#include "document/ImageHeader.h"
#include "document/PageItemFixture.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// Checks image placing from the bytes of a file header up to a saved and reopened document. The
// header tests read sample files and a JPEG built in memory, without a document. The placing tests
// run the import-and-place command and read the result back through the hierarchy, geometry, frame
// and link interfaces. Both groups use the same sample folder, found from KX_SOURCE_DIR or else
// the current directory, and the same table of bad files, so the command must report the reader's
// own message. File URIs are tested separately with a bare host.
fs::path Sample(const char* name)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    return fs::path(source != nullptr ? source : ".") / "host/tests/document/images" / name;
}

// Resolutions are in pixels per inch, and a size in points is pixels * 72 / resolution. For
// example, 96 pixels at 96 dpi give 72 points, and 50 pixels per centimetre are 127 dpi, so 254
// pixels give 144 points.
struct HeaderCase {
    const char* file;
    ImageFormat format;
    int32 width, height;
    double xResolution, yResolution, pointWidth, pointHeight;
};

// pHYs stores pixels per metre: 144 dpi is written as 5669, read back as 143.9926 dpi.
const HeaderCase kHeaderCases[] = {
    {"rgb-40x30.png", ImageFormat::kPNG, 40, 30, 72, 72, 40, 30},
    {"photo-300x150-144dpi.png", ImageFormat::kPNG, 300, 150, 5669 * 0.0254, 5669 * 0.0254, 150.0077087294764,
        75.0038543647382},
    {"jfif-96x48-96dpi.jpg", ImageFormat::kJPEG, 96, 48, 96, 96, 72, 36},
    {"jfif-127x254-50dpcm.jpg", ImageFormat::kJPEG, 127, 254, 127, 127, 72, 144},
    {"progressive-200x100-300dpi.jpg", ImageFormat::kJPEG, 200, 100, 300, 300, 48, 24},
};

TEST(ImageHeaderTest, SizeAndResolutionOfFilesMadeByAnotherTool)
{
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const std::optional<ImageHeader> header = ReadImageHeader(Sample(c.file), error);
        // The header is dereferenced below, so a failed read has to end the test here, with the
        // reader's message.
        ASSERT_TRUE(header.has_value()) << error;
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->pixelWidth, c.width);
        EXPECT_EQ(header->pixelHeight, c.height);
        // The tolerance allows for floating-point rounding only. A reader that rounded 143.9926 up
        // to 144 would fail.
        EXPECT_NEAR(header->xResolution, c.xResolution, 1e-9);
        EXPECT_NEAR(header->yResolution, c.yResolution, 1e-9);
        EXPECT_NEAR(header->PointWidth(), c.pointWidth, 1e-9);
        EXPECT_NEAR(header->PointHeight(), c.pointHeight, 1e-9);
    }
}

struct BadFileCase {
    const char* file;
    const char* reason; // the end of the message, after the quoted path
};

// The content decides, not the extension: text.png is refused as no image, while truncated.png is
// recognised first and then reported as damaged.
const BadFileCase kBadFiles[] = {
    {"missing.png", " does not exist or is no file."},
    {"text.png", " is not a PNG or JPEG image."},
    {"gif-16x8.gif", " is not a PNG or JPEG image."},
    {"empty.jpg", " is not a PNG or JPEG image."},
    {"truncated.png", " is damaged: it ends inside its header."},
    {"", " does not exist or is no file."}, // the folder itself
};

TEST(ImageHeaderTest, BadFilesGiveAClearReason)
{
    for (const BadFileCase& c : kBadFiles) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(ReadImageHeader(Sample(c.file), error).has_value());
        EXPECT_EQ(error, "The file \"" + Sample(c.file).string() + "\"" + c.reason);
    }
}

// A JPEG of 10 by 20 pixels with an Exif block (TIFF header, one directory) and no JFIF block.
std::vector<uint8> ExifJPEG(bool littleEndian, uint16 unit, uint32 numerator, uint32 denominator)
{
    // Built apart from the JPEG because offsets inside a TIFF block count from its own first byte,
    // and because the segment length written later needs the finished size.
    std::vector<uint8> tiff;
    // Writes the low byte first for Intel order and the high byte first for Motorola order, so the
    // directory code below serves both.
    auto put16 = [&](uint32 v) {
        if (littleEndian)
            tiff.insert(tiff.end(), {uint8(v), uint8(v >> 8)});
        else
            tiff.insert(tiff.end(), {uint8(v >> 8), uint8(v)});
    };
    auto put32 = [&](uint32 v) {
        if (littleEndian)
            tiff.insert(tiff.end(), {uint8(v), uint8(v >> 8), uint8(v >> 16), uint8(v >> 24)});
        else
            tiff.insert(tiff.end(), {uint8(v >> 24), uint8(v >> 16), uint8(v >> 8), uint8(v)});
    };
    tiff.insert(tiff.end(), littleEndian ? std::initializer_list<uint8>{'I', 'I'} : std::initializer_list<uint8>{'M', 'M'});
    put16(42);
    // Offsets count from the byte order mark. The directory starts right behind this header of 2 +
    // 2 + 4 = 8 bytes.
    put32(8);
    put16(3); // entries
    // Where the fraction lies: 8 header bytes, 2 for the entry count, three entries of 12 bytes
    // and 4 for the next directory make 50. Both resolution entries point to this one fraction.
    // Adding an entry means changing the count above and the 3 here together.
    const uint32 rational = 8 + 2 + 3 * 12 + 4;
    put16(0x011A), put16(5), put32(1), put32(rational);
    put16(0x011B), put16(5), put32(1), put32(rational);
    // The unit is a 16-bit value in a four-byte field, so it comes first and two zero bytes fill
    // the entry up to 12.
    put16(0x0128), put16(3), put32(1), put16(unit), put16(0);
    put32(0); // no next directory
    put32(numerator), put32(denominator);

    std::vector<uint8> jpeg = {0xFF, 0xD8, 0xFF, 0xE1};
    // A JPEG segment length counts its own 2 bytes and the 6 of the Exif mark, but not the marker
    // before it. The TIFF block has 50 + 8 = 58 bytes, which makes 66.
    const std::size_t length = 2 + 6 + tiff.size();
    // JPEG lengths are written high byte first, whichever order the TIFF block uses.
    jpeg.insert(jpeg.end(), {uint8(length >> 8), uint8(length)});
    jpeg.insert(jpeg.end(), {'E', 'x', 'i', 'f', 0, 0});
    jpeg.insert(jpeg.end(), tiff.begin(), tiff.end());
    // Baseline frame header: precision 8, height 20, width 10, one component.
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x14, 0x00, 0x0A, 0x01, 0x01, 0x11, 0x00});
    // Nothing follows the frame header, neither a scan nor an end marker. The truncation test
    // relies on this.
    return jpeg;
}

struct ExifCase {
    const char* name;
    bool littleEndian;
    uint16 unit;
    uint32 numerator, denominator;
    double resolution;
};

// The expected value is numerator / denominator, times 2.54 for centimetres: 100 / 1 becomes 254.
// With a zero denominator or no unit the header is still read, and the resolution falls back to
// 72.
const ExifCase kExifCases[] = {
    {"Intel order, inches", true, 2, 300, 1, 300},
    {"Motorola order, inches", false, 2, 144, 2, 72},
    {"centimetres", true, 3, 100, 1, 254},
    {"zero denominator: not given", true, 2, 300, 0, 72},
    {"no unit: not given", false, 1, 300, 1, 72},
};

TEST(ImageHeaderTest, ExifResolution)
{
    for (const ExifCase& c : kExifCases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::vector<uint8> bytes = ExifJPEG(c.littleEndian, c.unit, c.numerator, c.denominator);
        const std::optional<ImageHeader> header = ParseImageHeader(bytes, error);
        ASSERT_TRUE(header.has_value()) << error;
        EXPECT_EQ(header->pixelWidth, 10);
        EXPECT_EQ(header->pixelHeight, 20);
        EXPECT_NEAR(header->xResolution, c.resolution, 1e-9);
        EXPECT_NEAR(header->yResolution, c.resolution, 1e-9);
    }
}

TEST(ImageHeaderTest, EveryTruncationIsRefusedWithoutReadingPastTheEnd)
{
    const std::vector<uint8> jpeg = ExifJPEG(true, 2, 300, 1);
    // The frame header comes last in these bytes, so each shorter length, 0 included, cuts into
    // something the reader needs.
    for (std::size_t length = 0; length < jpeg.size(); ++length) {
        std::string error;
        EXPECT_FALSE(ParseImageHeader(std::span(jpeg.data(), length), error).has_value()) << length;
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8> flipped = jpeg;
    for (std::size_t at = 0; at < flipped.size(); ++at) {
        // Inverts one byte, and the same operation after the call restores it, so each round
        // differs from the good file in one place. The result is left open because a change can
        // still give a readable header: a width byte of 10 becomes 245.
        flipped[at] ^= 0xFF;
        std::string error;
        (void)ParseImageHeader(flipped, error); // read or refused, never a crash
        flipped[at] ^= 0xFF;
    }
}

class ImagePlacingTest : public PageItemFixture {
protected:
    // Places the sample between the corners; the import data's error text goes to `error`.
    UIDRef Place(const UIDRef& parent, const fs::path& file, PMPoint topLeft, PMPoint bottomRight,
        PMString* error = nullptr) const
    {
        URI uri;
        EXPECT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(file), uri));
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        // Both data interfaces belong to the command object, so the target and the source must be
        // set before it is processed.
        InterfacePtr<IPlacementData> placement(place, UseDefaultIID());
        InterfacePtr<IImportCmdData> import(place, UseDefaultIID());
        placement->Set(parent, topLeft, bottomRight, kTrue);
        import->Set(DataBase(), uri, 0, 0, 0, 0, nullptr);
        const ErrorCode result = CmdUtils::ProcessCommand(place);
        if (error != nullptr)
            *error = import->GetImportError();
        // The item list is read only after success. A refusal gives a default UIDRef, which the
        // tests compare with or notice by its null database.
        return result == kSuccess ? place->GetItemList()->GetRef(0) : UIDRef();
    }
    // Steps from a placed frame to the graphic in it, its first child. A frame without a hierarchy
    // or without children gives a default UIDRef.
    static UIDRef Content(const UIDRef& frame)
    {
        InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
        return node != nullptr && node->GetChildCount() > 0 ? UIDRef(frame.GetDataBase(), node->GetChildUID(0)) : UIDRef();
    }
    // What GetFirstImageName-style callers read: link manager, link resource, link utilities.
    static PMString LinkedPath(const UIDRef& graphic)
    {
        // The graphic's own link is only required to exist. The path comes from the first link
        // that the manager lists for the graphic, then from that link's resource. If a step fails
        // the result is an empty string, so a broken chain shows as a wrong path.
        InterfacePtr<ILink> link(graphic, UseDefaultIID());
        InterfacePtr<ILinkManager> manager(graphic.GetDataBase(), graphic.GetDataBase()->GetRootUID(), UseDefaultIID());
        UIDList links(graphic.GetDataBase());
        if (link == nullptr || manager == nullptr || manager->QueryLinksByObjectUID(graphic.GetUID(), links) == 0)
            return PMString();
        InterfacePtr<ILink> first(links.GetRef(0), UseDefaultIID());
        InterfacePtr<ILinkResource> resource(graphic.GetDataBase(), first->GetResource(), UseDefaultIID());
        IDFile file;
        if (resource == nullptr || !Utils<ILinkUtils>()->GetResourceFile(resource, file))
            return PMString();
        return file.GetString();
    }
};

struct PlaceCase {
    const char* file;
    PMPoint topLeft, bottomRight;
    PMRect frame, image; // on the pasteboard
};

// Two different corners give the frame, in either order: (300, 200) to (250, 100) becomes 250 to
// 300 across and 100 to 200 down. Equal corners give a frame of the image's size: 96 by 48 pixels
// at 96 dpi are 72 by 36 points, so (10, 20) reaches (82, 56). The image is never fitted: 200 by
// 100 pixels at 300 dpi stay 48 by 24 points in a frame of 50 by 100.
const PlaceCase kPlaceCases[] = {
    {"rgb-40x30.png", PMPoint(100, 100), PMPoint(200, 150), PMRect(100, 100, 200, 150), PMRect(100, 100, 140, 130)},
    {"jfif-96x48-96dpi.jpg", PMPoint(10, 20), PMPoint(10, 20), PMRect(10, 20, 82, 56), PMRect(10, 20, 82, 56)},
    {"progressive-200x100-300dpi.jpg", PMPoint(300, 200), PMPoint(250, 100), PMRect(250, 100, 300, 200),
        PMRect(250, 100, 298, 124)},
};

TEST_F(ImagePlacingTest, PlacedImageSitsAtTheFrameCornerAtItsOwnSize)
{
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.file);
        const UIDRef frame = Place(LayerOfSpread(0), Sample(c.file), c.topLeft, c.bottomRight);
        ASSERT_NE(frame.GetDataBase(), nullptr);
        EXPECT_TRUE(RectNear(Bounds(frame), c.frame));
        const UIDRef image = Content(frame);
        EXPECT_EQ(DataBase()->GetClass(image.GetUID()), kImageItemBoss);
        EXPECT_TRUE(RectNear(Bounds(image), c.image));
        EXPECT_TRUE(RectNear(Utils<IGeometryFacade>()->GetItemsBounds(UIDList(image), 0, 0), c.image)); // no stroke

        InterfacePtr<IGraphicFrameData> data(frame, UseDefaultIID());
        EXPECT_TRUE(data->IsGraphicFrame());
        EXPECT_TRUE(data->HasContent());
        // The frame data and the link chain are separate ways to the path, and both must give the
        // file that was placed.
        EXPECT_EQ(data->GetImagePath(), PMString(Sample(c.file).string()));
        EXPECT_EQ(LinkedPath(image), PMString(Sample(c.file).string()));
    }
}

TEST_F(ImagePlacingTest, PlacingBesideAFrameAndIntoAGroupHolder)
{
    const UIDRef target = NewFrame(PMRect(0, 0, 50, 50));
    // The frame is passed as the parent and the corners match its bounds, yet neither may make the
    // command fill it.
    const UIDRef placed = Place(target, Sample("rgb-40x30.png"), PMPoint(0, 0), PMPoint(50, 50));
    ASSERT_NE(placed.GetDataBase(), nullptr);
    InterfacePtr<IHierarchy> node(placed, UseDefaultIID());
    EXPECT_EQ(node->GetParentUID(), LayerOfSpread(0).GetUID()); // beside the frame, not inside it
    InterfacePtr<IGraphicFrameData> targetData(target, UseDefaultIID());
    EXPECT_FALSE(targetData->HasContent());
}

TEST_F(ImagePlacingTest, BadFilesAreRefusedWithTheirReasonAndChangeNothing)
{
    const std::vector<uint8> before = Image();
    InterfacePtr<IDocument> document = Document();
    // Bytes and step count are taken before the first refusal and compared after the last, so none
    // of the failed commands may leave a trace in the document or its undo history.
    const int32 steps = CmdUtils::UndoStepCount(document);
    for (const BadFileCase& c : kBadFiles) {
        SCOPED_TRACE(c.file);
        PMString error;
        EXPECT_EQ(Place(LayerOfSpread(0), Sample(c.file), PMPoint(0, 0), PMPoint(10, 10), &error), UIDRef());
        EXPECT_EQ(error, PMString("The file \"" + Sample(c.file).string() + "\"" + c.reason));
    }
    PMString error;
    // The file is a good one, so this refusal must come from the parent, the database root.
    EXPECT_EQ(Place(UIDRef(DataBase(), DataBase()->GetRootUID()), Sample("rgb-40x30.png"), PMPoint(0, 0),
                  PMPoint(10, 10), &error),
        UIDRef());
    EXPECT_EQ(error, PMString("An image cannot be placed there."));
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(CmdUtils::UndoStepCount(document), steps);
}

TEST_F(ImagePlacingTest, ImportServiceDefaultsAndPlaceGun)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(registry, nullptr);
    InterfacePtr<IK2ServiceProvider> service(registry->QueryDefaultServiceProvider(kImportManagerService));
    InterfacePtr<IImportDefaults> defaults(service, UseDefaultIID());
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetImportOptionsDefault(), 0);
    EXPECT_EQ(defaults->GetPlaceOptionsDefault(), 0);

    InterfacePtr<IPlaceGun> gun(DataBase(), DataBase()->GetRootUID(), UseDefaultIID());
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->IsLoaded());
    InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
    InterfacePtr<IUIDData>(clear, UseDefaultIID())->Set(gun.get());
    EXPECT_EQ(CmdUtils::ProcessCommand(clear), kSuccess);
    // This command gets no target in its UID data and fails. The one above had a target and
    // succeeded, although the gun was not loaded.
    InterfacePtr<ICommand> clearNothing(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
    EXPECT_EQ(CmdUtils::ProcessCommand(clearNothing), kFailure);
}

struct URICase {
    const char* path;
    const char* uri;
};

// A percent sign in a name must itself be escaped, or it would be read as the start of an escape
// on the way back. Other characters are escaped by UTF-8 byte, so C3 BC becomes %C3%BC. The last
// path is split into two literals because the e would otherwise count as a further digit of the
// hex escape.
const URICase kURICases[] = {
    {"/images/A1.jpg", "file:///images/A1.jpg"},
    {"/my images/100%.png", "file:///my%20images/100%25.png"},
    {"/Bilder/Gr\xC3\xBC\xC3\x9F" "e.jpg", "file:///Bilder/Gr%C3%BC%C3%9Fe.jpg"},
};

TEST(URIUtilsTest, FileURIsBothWays)
{
    Host host{HostOptions{}};
    Utils<IURIUtils> uris;
    for (const URICase& c : kURICases) {
        SCOPED_TRACE(c.path);
        URI uri;
        ASSERT_TRUE(uris->IDFileToURI(IDFile(PMString(c.path)), uri));
        EXPECT_EQ(uri.GetURI(), c.uri);
        IDFile back;
        ASSERT_TRUE(uris->URIToIDFile(uri, back));
        EXPECT_EQ(back.GetUTF8Path(), c.path);
    }
    // A refused conversion must leave the output argument as it was, which this value makes
    // visible.
    URI unchanged("file:///kept");
    EXPECT_FALSE(uris->IDFileToURI(IDFile(PMString("relative/a.png")), unchanged));
    EXPECT_FALSE(uris->IDFileToURI(IDFile(), unchanged));
    EXPECT_EQ(unchanged.GetURI(), "file:///kept");
    // Refused are another scheme, a host name, a cut escape, an escape that is not hex, and an
    // escaped zero byte, which would end a C string early.
    for (const char* bad : {"http://host/a.png", "file://host/a.png", "file:///a%2", "file:///a%zz", "file:///a%00b", ""}) {
        IDFile file(PMString("/kept"));
        EXPECT_FALSE(uris->URIToIDFile(URI(bad), file)) << bad;
        EXPECT_EQ(file.GetUTF8Path(), "/kept");
    }
}

TEST_F(ImagePlacingTest, PlaceIsUndoneAndRedoneExactly)
{
    const std::vector<uint8> before = Image();
    ASSERT_NE(Place(LayerOfSpread(0), Sample("photo-300x150-144dpi.png"), PMPoint(0, 0), PMPoint(0, 0)).GetDataBase(), nullptr);
    // Taken while the placing is in effect, so the redo is compared byte for byte with the first
    // run.
    const std::vector<uint8> after = Image();
    InterfacePtr<IDocument> document = Document();
    EXPECT_EQ(CmdUtils::UndoStepName(document), PMString("Place"));
    // A single undo must take back everything the command made, the frame and the image in it
    // included.
    ASSERT_TRUE(CmdUtils::UndoLastStep(document));
    EXPECT_EQ(Image(), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(document));
    EXPECT_EQ(Image(), after);
}

TEST_F(ImagePlacingTest, SaveAndOpenKeepTheLinkAndTheContentTransform)
{
    const UIDRef frame = Place(LayerOfSpread(0), Sample("jfif-96x48-96dpi.jpg"), PMPoint(10, 10), PMPoint(110, 60));
    const UIDRef image = Content(frame);
    ASSERT_NE(image.GetDataBase(), nullptr);
    InterfacePtr<ITransform> transform(image, UseDefaultIID());
    // Set directly and unlike what placing gives, so finding these numbers again after opening
    // shows that the matrix was stored.
    transform->SetInnerToParentMatrix(PMMatrix(0.5, 0.25, -0.25, 0.5, 12, 34));
    // The references are tied to the database that is about to close. The plain UIDs outlast it
    // and find the same objects in the reopened one.
    const UID frameUID = frame.GetUID(), imageUID = image.GetUID();
    // Let go before the document closes, so that the pointer does not outlive the object's
    // database.
    transform.reset();

    // The process id keeps test runs at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("pagehost-image-" + std::to_string(::getpid()) + ".pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
    const std::vector<uint8> saved = Image();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file)), kSuccess);
    // Removed before the checks, so a failing one leaves no file behind.
    fs::remove(file);
    EXPECT_EQ(Image(), saved);

    const UIDRef reopened(DataBase(), imageUID);
    InterfacePtr<ITransform> again(reopened, UseDefaultIID());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInnerToParentMatrix(), PMMatrix(0.5, 0.25, -0.25, 0.5, 12, 34));
    EXPECT_EQ(LinkedPath(reopened), PMString(Sample("jfif-96x48-96dpi.jpg").string()));
    InterfacePtr<IImageAttributes> attributes(reopened, UseDefaultIID());
    EXPECT_EQ(attributes->GetFormat(), IImageAttributes::kJPEGFormat);
    EXPECT_EQ(attributes->GetPixelWidth(), 96);
    EXPECT_EQ(attributes->GetXResolution(), 96);
    InterfacePtr<IGraphicFrameData> data(DataBase(), frameUID, UseDefaultIID());
    EXPECT_TRUE(data->HasContent());
}

} // namespace
} // namespace kx::test
