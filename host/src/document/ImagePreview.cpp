// The PNG and JPEG import providers: the import test and a 24-bit RGB preview, decoded with
// libpng (document/PngPixels.h) and libjpeg-turbo.

#include "CPMUnknown.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "document/ImageHeader.h"
#include "document/ImagePreview.h"
#include "document/PngPixels.h"
#include "objectmodel/HostModules.h"

// jpeglib.h needs the standard C declarations first.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx {

namespace {

constexpr int64 kMaxFileBytes = int64(256) << 20;
constexpr uint64 kMaxPixels = uint64(64) << 20;

// The rest of the stream from its current position; false when it is longer than the limit.
bool ReadRest(IPMStream* stream, std::vector<uint8>& bytes)
{
    if (stream == nullptr || !stream->IsReading())
        return false;
    bytes.clear();
    constexpr int32 kChunk = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        const int32 got = stream->XferByte(bytes.data() + had, kChunk);
        bytes.resize(had + std::size_t(std::max(got, 0)));
        if (got < kChunk)
            return true;
        if (int64(bytes.size()) > kMaxFileBytes)
            return false;
    }
}

struct RGBAImage {
    uint32 width = 0, height = 0;
    std::vector<uint8> pixels; // rows of width × 4 bytes
};

bool DecodePNG(const std::vector<uint8>& bytes, RGBAImage& out)
{
    const PngRowsFor rowsFor = [&out](const PngSize& size, std::size_t& stride) {
        stride = std::size_t(size.width) * 4;
        out.pixels.resize(stride * size.height);
        return out.pixels.data();
    };
    PngSize size;
    std::string error;
    if (DecodePngPixels(bytes, kMaxPixels, rowsFor, size, error) != PngResult::kDecoded)
        return false;
    out.width = size.width, out.height = size.height;
    return true;
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to Run.
struct JPEGDecoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    std::vector<uint8> row;

    static void OnError(j_common_ptr common)
    {
        std::longjmp(reinterpret_cast<JPEGDecoder*>(common->client_data)->jump, 1);
    }
    static void OnMessage(j_common_ptr, int) {}

    // Only C frames lie between setjmp and longjmp; nothing here is changed after setjmp that
    // is read after the jump.
    bool Run(const std::vector<uint8>& bytes, RGBAImage& out)
    {
        if (setjmp(jump) != 0)
            return false;
        jpeg_create_decompress(&info);
        info.client_data = this;
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
            return false;
        info.out_color_space = JCS_RGB;
        if (uint64(info.image_width) * info.image_height > kMaxPixels)
            return false;
        jpeg_start_decompress(&info);
        if (info.output_components != 3)
            return false;
        out.width = info.output_width, out.height = info.output_height;
        out.pixels.assign(std::size_t(out.width) * out.height * 4, 255);
        row.resize(std::size_t(out.width) * 3);
        while (info.output_scanline < info.output_height) {
            const std::size_t y = info.output_scanline;
            JSAMPROW rows[] = {row.data()};
            if (jpeg_read_scanlines(&info, rows, 1) != 1)
                return false;
            uint8* target = &out.pixels[y * out.width * 4];
            for (std::size_t x = 0; x < out.width; ++x)
                std::copy_n(&row[x * 3], 3, &target[x * 4]);
        }
        // Whatever follows the last scanline is left unread (jpeg_destroy_decompress ends it).
        return true;
    }
};

bool DecodeJPEG(const std::vector<uint8>& bytes, RGBAImage& out)
{
    JPEGDecoder decoder;
    decoder.info.err = jpeg_std_error(&decoder.errors);
    decoder.errors.error_exit = &JPEGDecoder::OnError;
    decoder.errors.emit_message = &JPEGDecoder::OnMessage;
    decoder.info.client_data = &decoder;
    const bool done = decoder.Run(bytes, out);
    jpeg_destroy_decompress(&decoder.info);
    return done;
}

// Draws the picture into the RGB buffer, nearest pixel, blending by its alpha.
void Paint(const RGBAImage& image, uint8* buffer, int32 width, int32 height, bool proportional)
{
    double drawWidth = width, drawHeight = height;
    if (proportional) {
        const double scale = std::min(double(width) / image.width, double(height) / image.height);
        drawWidth = std::max(1.0, std::round(image.width * scale));
        drawHeight = std::max(1.0, std::round(image.height * scale));
    }
    const int32 left = int32((width - drawWidth) / 2), top = int32((height - drawHeight) / 2);
    for (int32 y = 0; y < int32(drawHeight); ++y) {
        const uint32 sourceY = std::min(image.height - 1, uint32((y + 0.5) * image.height / drawHeight));
        for (int32 x = 0; x < int32(drawWidth); ++x) {
            const uint32 sourceX = std::min(image.width - 1, uint32((x + 0.5) * image.width / drawWidth));
            const uint8* source = &image.pixels[(std::size_t(sourceY) * image.width + sourceX) * 4];
            uint8* target = &buffer[(std::size_t(top + y) * width + std::size_t(left + x)) * 3];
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
    if (buffer == nullptr || width <= 0 || height <= 0 || uint64(width) * uint64(height) > kMaxPixels)
        return kFailure;
    std::string error;
    const std::optional<ImageHeader> header = ParseImageHeader(bytes, error);
    RGBAImage image;
    if (!header)
        return kFailure;
    const bool decoded = header->format == ImageFormat::kPNG    ? DecodePNG(bytes, image)
                         : header->format == ImageFormat::kJPEG ? DecodeJPEG(bytes, image)
                                                                : false;
    if (!decoded || image.width == 0 || image.height == 0)
        return kFailure;
    Paint(image, buffer, width, height, proportional);
    return kSuccess;
}

namespace {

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
        if (buffer == nullptr || width <= 0 || height <= 0 || uint64(width) * uint64(height) > kMaxPixels)
            return kFailure;
        std::vector<uint8> bytes;
        if (!ReadRest(stream, bytes))
            return kFailure;
        std::string error;
        const std::optional<ImageHeader> header = ParseImageHeader(bytes, error);
        if (!header || header->format != format)
            return kFailure;
        return PaintPicturePreview(bytes, buffer, width, height, proportional != kFalse);
    }
};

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

const HostModuleRegistration imagePreviewRegistration{{kPreviewFactories, kPreviewClasses}};

} // namespace

} // namespace kx
