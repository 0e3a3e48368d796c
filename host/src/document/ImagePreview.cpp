// The PNG and JPEG import providers: the import test and a 24-bit RGB preview, decoded with
// libpng (document/PngPixels.h) and libjpeg-turbo (document/JpegPixels.h).

#include "document/ImagePreview.h"
#include "CPMUnknown.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "document/ImageHeader.h"
#include "document/JpegPixels.h"
#include "document/PngPixels.h"
#include "objectmodel/HostModules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx {

namespace {

// 256 MiB, the bound ReadRest applies to the bytes it gathers in memory.
constexpr int64 kMaxFileBytes = int64(256) << 20;
// 67,108,864 pixels, for instance 8192 by 8192. With four bytes a pixel, a decoded picture of that
// size takes 256 MiB. The same number bounds the preview buffer that a caller may ask for.
constexpr uint64 kMaxPixels = uint64(64) << 20;

// The rest of the stream from its current position; false when it is longer than the limit.
bool ReadRest(IPMStream* stream, std::vector<uint8>& bytes)
{
    // A missing stream, or one that is not open for reading, gives false as well.
    if (stream == nullptr || !stream->IsReading())
        return false;
    bytes.clear();
    constexpr int32 kChunk = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        // The vector grows by a full chunk, then shrinks to what was really read. 150,000 bytes
        // arrive as 65,536, 65,536 and 18,928, and the short third chunk ends the loop. A negative
        // count is taken as zero and ends it too, with the bytes gathered so far.
        const int32 got = stream->XferByte(bytes.data() + had, kChunk);
        bytes.resize(had + std::size_t(std::max(got, 0)));
        if (got < kChunk)
            return true;
        if (int64(bytes.size()) > kMaxFileBytes)
            return false;
    }
}

// The common form of both decoders' output, so that Paint needs no knowledge of the file format.
// Rows follow each other without padding.
struct RGBAImage {
    uint32 width = 0, height = 0;
    std::vector<uint8> pixels; // rows of width × 4 bytes
};

bool DecodePNG(const std::vector<uint8>& bytes, RGBAImage& out)
{
    // The decoder calls this once it knows the size; it makes room for the rows and reports their
    // length in bytes. The vector must not be resized while decoding goes on, because the decoder
    // writes through the returned pointer.
    const PngRowsFor rowsFor = [&out](const PngSize& size, std::size_t& stride)
    {
        stride = std::size_t(size.width) * 4;
        out.pixels.resize(stride * size.height);
        return out.pixels.data();
    };
    PngSize size;
    std::string error;
    if (DecodePngPixels(bytes, kMaxPixels, rowsFor, size, error) != PngResult::kDecoded)
        return false;
    // The size is filled in after success, so a failed decode leaves width and height at 0.
    out.width = size.width, out.height = size.height;
    return true;
}

bool DecodeJPEG(const std::vector<uint8>& bytes, RGBAImage& out)
{
    const JpegRowsFor rowsFor = [&out](const JpegSize& size, std::size_t& stride)
    {
        stride = std::size_t(size.width) * 4;
        out.pixels.resize(stride * size.height);
        // The size is taken from the callback, the one the rows were laid out for. `claimed` and
        // `reduced` are there because the decoder wants them and are not used afterwards.
        out.width = size.width, out.height = size.height;
        return out.pixels.data();
    };
    JpegSize claimed;
    bool reduced = false;
    return DecodeJpegPixels(bytes, kMaxPixels, 0, 0, JpegPixelOrder::kRGBA, rowsFor, claimed,
                            reduced) == JpegResult::kDecoded;
}

// Draws the picture into the RGB buffer, nearest pixel, blending by its alpha.
void Paint(const RGBAImage& image, uint8* buffer, int32 width, int32 height, bool proportional)
{
    // Needs a picture of at least one pixel each way, as it divides by both sides and subtracts 1
    // from them; PaintPicturePreview checks this. The buffer holds width * height * 3 bytes
    // without row padding.
    double drawWidth = width, drawHeight = height;
    if (proportional) {
        // The smaller ratio makes the whole picture fit. 400 by 100 pixels in a buffer of 100 by
        // 100 give the scale 0.25 and a drawing of 100 by 25, starting at row 37. Rows above and
        // below keep what the buffer held.
        const double scale = std::min(double(width) / image.width, double(height) / image.height);
        // A very flat picture would round to nothing: 1000 by 1 in 100 by 100 has a height of 0.1.
        // At least one row and one column are drawn.
        drawWidth = std::max(1.0, std::round(image.width * scale));
        drawHeight = std::max(1.0, std::round(image.height * scale));
    }
    const int32 left = int32((width - drawWidth) / 2), top = int32((height - drawHeight) / 2);
    for (int32 y = 0; y < int32(drawHeight); ++y) {
        // Samples at the middle of the target pixel: four source rows drawn as two use rows 1 and
        // 3. The minimum keeps a rounding error from reaching past the last row.
        const uint32 sourceY = std::min(image.height - 1, uint32((y + 0.5) * image.height / drawHeight));
        for (int32 x = 0; x < int32(drawWidth); ++x) {
            const uint32 sourceX = std::min(image.width - 1, uint32((x + 0.5) * image.width / drawWidth));
            const uint8* source = &image.pixels[(std::size_t(sourceY) * image.width + sourceX) * 4];
            uint8* target = &buffer[(std::size_t(top + y) * width + std::size_t(left + x)) * 3];
            // Adding 127 rounds the division to the nearest value. White at alpha 128 over black
            // gives (255 * 128 + 127) / 255 = 128; alpha 255 yields the source exactly and alpha 0
            // keeps the target.
            const uint32 alpha = source[3];
            for (int c = 0; c < 3; ++c)
                target[c] = uint8((source[c] * alpha + target[c] * (255 - alpha) + 127) / 255);
        }
    }
}

} // namespace

ErrorCode PaintPicturePreview(const std::vector<uint8>& bytes, uint8* buffer, int32 width, int32 height,
    bool proportional)
{
    // The signs are tested before the casts, since a negative side would turn into a huge unsigned
    // number. The product is taken in 64 bits, where two positive int32 sides cannot overflow.
    if (buffer == nullptr || width <= 0 || height <= 0 || uint64(width) * uint64(height) > kMaxPixels)
        return kFailure;
    std::string error;
    const std::optional<ImageHeader> header = ParseImageHeader(bytes, error);
    RGBAImage image;
    if (!header)
        return kFailure;
    // The decoder is chosen by what the header says, not by a file name. Painting starts after
    // decoding has succeeded, which is what keeps the buffer unchanged on failure.
    const bool decoded = header->format == ImageFormat::kPNG    ? DecodePNG(bytes, image)
                         : header->format == ImageFormat::kJPEG ? DecodeJPEG(bytes, image)
                                                                : false;
    if (!decoded || image.width == 0 || image.height == 0)
        return kFailure;
    Paint(image, buffer, width, height, proportional);
    return kSuccess;
}

namespace {

// One provider for each format, told apart by the template argument. It judges by the header
// alone, so a file whose pixels turn out to be damaged can still be reported as importable.
template <ImageFormat format>
class ImageImportProvider : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    int32 CanImportThisStream(IPMStream* stream) override
    {
        if (stream == nullptr)
            return kCannotImport;
        const int64 start = stream->GetPosition();
        std::vector<uint8> bytes;
        const bool read = ReadRest(stream, bytes);
        // The position is put back whether or not the read succeeded, so that the caller can offer
        // the same stream to another provider.
        stream->Seek(start, kSeekFromStart);
        std::string error;
        const std::optional<ImageHeader> header = read ? ParseImageHeader(bytes, error) : std::nullopt;
        return header && header->format == format ? kFullImport : kCannotImport;
    }
};

template <ImageFormat format>
class ImageImportPreview : public CPMUnknown<IImportPreview> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode Create24bitRGBPreview(uint8* buffer, int32 width, int32 height, IPMStream* stream,
        bool16 proportional) override
    {
        // Tested here as well as in PaintPicturePreview, so that an impossible buffer is refused
        // before the stream is read.
        if (buffer == nullptr || width <= 0 || height <= 0 || uint64(width) * uint64(height) > kMaxPixels)
            return kFailure;
        std::vector<uint8> bytes;
        if (!ReadRest(stream, bytes))
            return kFailure;
        std::string error;
        const std::optional<ImageHeader> header = ParseImageHeader(bytes, error);
        // PaintPicturePreview takes either format; this test makes the PNG provider refuse a JPEG
        // and the other way round.
        if (!header || header->format != format)
            return kFailure;
        return PaintPicturePreview(bytes, buffer, width, height, proportional != kFalse);
    }
};

// Shared by both provider classes, as it says no more than that its object is an import provider.
class ImageImportService : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return kImportProviderService; }
};

const ImplementationFactory kPreviewFactories[] = {
    MakeFactory<ImageImportService>(kImageImportServiceImpl),
    MakeFactory<ImageImportProvider<ImageFormat::kPNG>>(kPNGImportProviderImpl),
    MakeFactory<ImageImportProvider<ImageFormat::kJPEG>>(kJPEGImportProviderImpl),
    MakeFactory<ImageImportPreview<ImageFormat::kPNG>>(kPNGImportPreviewImpl),
    MakeFactory<ImageImportPreview<ImageFormat::kJPEG>>(kJPEGImportPreviewImpl),
};

// The service, the test and the preview are on one object, so whoever finds the provider through
// its service can query the other two from it.
constexpr InterfaceEntry kPNGProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kImageImportServiceImpl},
    {IID_IIMPORTPROVIDER, kPNGImportProviderImpl},
    {IID_IIMPORTPREVIEW, kPNGImportPreviewImpl},
};
constexpr InterfaceEntry kJPEGProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kImageImportServiceImpl},
    {IID_IIMPORTPROVIDER, kJPEGImportProviderImpl},
    {IID_IIMPORTPREVIEW, kJPEGImportPreviewImpl},
};
constexpr ClassDescription kPreviewClasses[] = {
    {kPNGImportProviderBoss, kInvalidClass, kPNGProviderInterfaces, "kPNGImportProviderBoss"},
    {kJPEGImportProviderBoss, kInvalidClass, kJPEGProviderInterfaces, "kJPEGImportProviderBoss"},
};

// Must follow the tables it refers to, which are built in the order they are defined.
const HostModuleRegistration imagePreviewRegistration{{kPreviewFactories, kPreviewClasses}};

} // namespace

} // namespace kx
