// PNG and JPEG headers: size and resolution.

#include "document/ImageHeader.h"

#include "base/RegularFileRead.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kx {

namespace {

// Reads the pixel size and, where usable, the resolution per inch from the start of a PNG or JPEG
// file, without decoding the picture. ReadImageHeader loads a growing prefix of the file and hands
// it to ParseImageHeader, which chooses a parser by the leading bytes. A parser that runs out of
// bytes reports truncation; the reader recognises this by the error text, loads more and parses
// again from the beginning. Parsers keep no state between rounds and check the remaining length
// before they read a field.
constexpr std::array<uint8, 8> kPNGSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// About 39.37. Dividing pixels per metre by it gives pixels per inch: 11811 becomes about 300.
constexpr double kInchesPerMetre = 1 / 0.0254;
constexpr double kCentimetresPerInch = 2.54;
// Larger values are taken as "not given": no printer knows them.
constexpr double kMaxResolution = 100000;
// The header of an image lies within its first bytes; more is never read.
constexpr std::size_t kMaxHeaderBytes = std::size_t(16) << 20;
// Also a signal: ReadImageHeader compares the error with this text to decide whether to read on,
// so no other failure may use the same wording.
constexpr const char* kTruncated = "damaged: it ends inside its header";

// kFailed is final, whatever bytes follow; kTruncated may turn into kDone when more of the file is
// supplied.
enum class Parse { kDone, kFailed, kTruncated };

// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The caller makes sure that four bytes are there.
uint32 Big32(const uint8* p) { return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3]; }
uint16 Big16(const uint8* p) { return uint16(p[0] << 8 | p[1]); }

// The lower bound also refuses 0, which the Exif reader uses for a missing or undefined value.
bool UsableResolution(double value) { return std::isfinite(value) && value >= 1 && value <= kMaxResolution; }

void SetResolution(ImageHeader& header, double x, double y)
{
    // Both values are set or neither, so one bad axis leaves the header's earlier resolution
    // whole.
    if (UsableResolution(x) && UsableResolution(y))
        header.xResolution = x, header.yResolution = y;
}

// PNG: the IHDR chunk comes first; a pHYs chunk, when there is one, before the image data.
Parse ParsePNG(std::span<const uint8> bytes, ImageHeader& header, std::string& error)
{
    header.format = ImageFormat::kPNG;
    // Always the start of a chunk: four bytes of length, four of type, the data, then four of CRC.
    std::size_t at = kPNGSignature.size();
    bool first = true;
    for (;;) {
        // A PNG without image data is damaged; a reader may still have more of the file.
        if (at + 8 > bytes.size())
            return Parse::kTruncated;
        const uint32 length = Big32(&bytes[at]);
        const std::string_view type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (length > 0x7FFFFFFF) {
            error = "damaged: a chunk has an impossible length";
            return Parse::kFailed;
        }
        // One comparison catches two faults: a first chunk that is not IHDR, and an IHDR that
        // comes again later.
        if (first != (type == "IHDR")) {
            error = "damaged: its header chunk is missing";
            return Parse::kFailed;
        }
        // Tested before the data bounds, because only the chunk's first eight bytes are needed
        // here; the image data need not be loaded.
        if (type == "IDAT" || type == "IEND")
            return Parse::kDone;
        if (at + 8 + std::size_t(length) > bytes.size())
            return Parse::kTruncated;
        const uint8* data = &bytes[at + 8];
        if (type == "IHDR") {
            if (length != 13) {
                error = "damaged: its header chunk has the wrong length";
                return Parse::kFailed;
            }
            const uint32 width = Big32(data), height = Big32(data + 4);
            // The upper limit keeps both values within int32 for the casts below.
            if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
                error = "damaged: its width or height is impossible";
                return Parse::kFailed;
            }
            header.pixelWidth = int32(width), header.pixelHeight = int32(height);
        } else if (type == "pHYs" && length == 9 && data[8] == 1) {
            // Unit 1: pixels per metre.
            SetResolution(header, Big32(data) / kInchesPerMetre, Big32(data + 4) / kInchesPerMetre);
        }
        first = false;
        // This may point past the loaded bytes; the check at the top of the loop then reports
        // truncation.
        at += 12 + std::size_t(length); // length, type, data, CRC
    }
}

// The resolution of an Exif block (its TIFF header and first image directory).
void ReadExifResolution(std::span<const uint8> tiff, ImageHeader& header, bool& found)
{
    if (tiff.size() < 8)
        return;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return;
    // Neither reader checks bounds, so each use comes after a size test for the bytes it touches.
    auto u16 = [&](std::size_t at) -> uint32 {
        return little ? uint32(tiff[at] | tiff[at + 1] << 8) : Big16(&tiff[at]);
    };
    auto u32 = [&](std::size_t at) -> uint32 {
        return little ? uint32(tiff[at]) | uint32(tiff[at + 1]) << 8 | uint32(tiff[at + 2]) << 16 | uint32(tiff[at + 3]) << 24
                      : Big32(&tiff[at]);
    };
    // Offsets count from the start of the TIFF header, so the span must begin there and not at the
    // "Exif" mark.
    const std::size_t directory = u32(4);
    if (directory + 2 > tiff.size())
        return;
    const std::size_t count = u16(directory);
    double x = 0, y = 0;
    uint32 unit = 2; // inches unless the directory says otherwise
    for (std::size_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the two-byte count: tag at 0, type at 2, value count at 4,
        // value or offset at 8. With the directory at 8, they start at 10, 22, 34. A directory cut
        // short gives no resolution at all.
        const std::size_t entry = directory + 2 + 12 * i;
        if (entry + 12 > tiff.size())
            return;
        const uint32 tag = u16(entry), type = u16(entry + 2);
        if (tag == 0x0128 && type == 3) // ResolutionUnit, SHORT
            unit = u16(entry + 8);
        if ((tag == 0x011A || tag == 0x011B) && type == 5) { // X/YResolution, RATIONAL
            // A RATIONAL takes eight bytes and cannot fit the four-byte field, so the field holds
            // the offset of numerator and denominator. A SHORT, like the unit above, lies in the
            // field itself.
            const std::size_t value = u32(entry + 8);
            if (value + 8 > tiff.size())
                continue;
            const uint32 denominator = u32(value + 4);
            const double resolution = denominator == 0 ? 0 : double(u32(value)) / denominator;
            (tag == 0x011A ? x : y) = resolution;
        }
    }
    // Converted only after the loop, because the unit's entry can come after the resolutions. 118
    // per centimetre becomes about 300 per inch.
    if (unit == 3)
        x *= kCentimetresPerInch, y *= kCentimetresPerInch;
    if ((unit == 2 || unit == 3) && UsableResolution(x) && UsableResolution(y)) {
        SetResolution(header, x, y);
        found = true;
    }
}

bool IsStartOfFrame(uint8 marker)
{
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// JPEG: segments up to the first start-of-frame; JFIF (APP0) or Exif (APP1) give the resolution.
Parse ParseJPEG(std::span<const uint8> bytes, ImageHeader& header, std::string& error)
{
    header.format = ImageFormat::kJPEG;
    bool jfifResolution = false, exifResolution = false;
    // Skips the two start bytes that ParseImageHeader has already matched.
    std::size_t at = 2;
    for (;;) {
        // Stops at the last 0xFF of a run, which is the one that belongs to the marker: FF FF FF
        // C0 advances by two.
        while (at < bytes.size() && bytes[at] == 0xFF && at + 1 < bytes.size() && bytes[at + 1] == 0xFF)
            ++at; // fill bytes
        if (at + 2 > bytes.size())
            return Parse::kTruncated;
        if (bytes[at] != 0xFF) {
            error = "damaged: a segment does not start with a marker";
            return Parse::kFailed;
        }
        const uint8 marker = bytes[at + 1];
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        // The end of the image or the start of its scan data has come before any frame header, so
        // the size can no longer follow.
        if (marker == 0xD9 || marker == 0xDA) {
            error = "damaged: it has no frame header";
            return Parse::kFailed;
        }
        if (at + 2 > bytes.size())
            return Parse::kTruncated;
        // The length counts its own two bytes: 16 means 14 bytes of content, and less than 2 is
        // impossible.
        const std::size_t length = Big16(&bytes[at]);
        if (length < 2) {
            error = "damaged: a segment has an impossible length";
            return Parse::kFailed;
        }
        // The whole segment must be loaded, even one that is only skipped, so large metadata
        // before the frame header makes the caller read further.
        if (at + length > bytes.size())
            return Parse::kTruncated;
        const std::span<const uint8> segment = bytes.subspan(at + 2, length - 2);
        if (IsStartOfFrame(marker)) {
            if (segment.size() < 6) {
                error = "damaged: its frame header is too short";
                return Parse::kFailed;
            }
            // Height comes before width here, after one byte of sample precision; the sixth byte
            // required above is the component count.
            const int32 height = Big16(&segment[1]), width = Big16(&segment[3]);
            if (width == 0 || height == 0) {
                error = "damaged: its width or height is zero";
                return Parse::kFailed;
            }
            header.pixelWidth = width, header.pixelHeight = height;
            return Parse::kDone;
        }
        const std::string_view start(reinterpret_cast<const char*>(segment.data()), std::min<std::size_t>(segment.size(), 6));
        // Twelve bytes reach the end of the vertical density: five of identifier, two of version,
        // one of units, then two for each axis.
        if (marker == 0xE0 && segment.size() >= 12 && start.substr(0, 5) == std::string_view("JFIF\0", 5)) {
            const uint8 units = segment[7];
            const double x = Big16(&segment[8]), y = Big16(&segment[10]);
            // Units 1: dots per inch; 2: dots per centimetre; 0: an aspect ratio only.
            if (units == 1 || units == 2) {
                const double factor = units == 2 ? kCentimetresPerInch : 1;
                // Tested here as well as in SetResolution so that the flag is set only when the
                // header really received a value. JFIF wins over Exif in either order: it
                // overwrites an earlier Exif value and blocks a later one. With units 0, Exif can
                // still supply the resolution.
                if (UsableResolution(x * factor) && UsableResolution(y * factor)) {
                    SetResolution(header, x * factor, y * factor);
                    jfifResolution = true;
                }
            }
        } else if (marker == 0xE1 && !jfifResolution && !exifResolution && segment.size() >= 6
            && start == std::string_view("Exif\0\0", 6)) {
            ReadExifResolution(segment.subspan(6), header, exifResolution);
        }
        at += length;
    }
}

} // namespace

std::optional<ImageHeader> ParseImageHeader(std::span<const uint8> bytes, std::string& error)
{
    ImageHeader header;
    Parse result = Parse::kFailed;
    // The size is compared first, so that input shorter than the signature, even empty, ends as
    // "not a PNG or JPEG image".
    if (bytes.size() >= kPNGSignature.size() && std::equal(kPNGSignature.begin(), kPNGSignature.end(), bytes.begin()))
        result = ParsePNG(bytes, header, error);
    else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        result = ParseJPEG(bytes, header, error);
    else
        error = "not a PNG or JPEG image";
    if (result == Parse::kTruncated)
        error = kTruncated;
    if (result != Parse::kDone)
        return std::nullopt;
    return header;
}

std::optional<ImageHeader> ReadImageHeader(const std::filesystem::path& file, std::string& error)
{
    const std::string name = "The file \"" + file.string() + "\"";
    std::error_code code;
    // The overload with an error code reports a failure as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, code)) {
        error = name + " does not exist or is no file.";
        return std::nullopt;
    }
    // Without blocking, and only a regular file: a FIFO or device put in its place meanwhile is
    // refused by its descriptor.
    const FileDescriptor opened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const int fd = opened.get();
    struct stat info
    {
    };
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = name + " cannot be opened.";
        return std::nullopt;
    }
    // Most pictures are smaller than the first read: only what the file holds is read (and
    // zeroed), then more while the header goes on past it.
    const std::size_t fileSize = std::size_t(std::max<off_t>(info.st_size, 0));
    std::vector<uint8> bytes;
    // The target grows from 64 KB through 256 KB, 1 MB and 4 MB to 16 MB, so there are at most
    // five rounds.
    for (std::size_t wanted = 64 * 1024;; wanted = std::min(wanted * 4, kMaxHeaderBytes)) {
        const std::size_t had = bytes.size();
        // Never shrinks below what is already loaded. The descriptor keeps its position, so each
        // round appends the next bytes rather than reading from the start.
        bytes.resize(std::max(had, std::min(wanted, fileSize)));
        std::size_t got = had;
        while (got < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A read interrupted by a signal is repeated; the end of the file or another error
            // ends the round with what was received.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        // Cuts off the zeroed tail after a short read, so the parser never takes padding for file
        // content.
        bytes.resize(got);
        std::string reason;
        std::optional<ImageHeader> header = ParseImageHeader(bytes, reason);
        if (header)
            return header;
        // Another round needs a header cut short, progress in this round, unread file and room
        // below the limit. Requiring progress ends the loop when the file has shrunk or cannot be
        // read. A 100 KB file is complete after round two and stops there.
        const bool more =
            reason == kTruncated && got > had && got < fileSize && wanted < kMaxHeaderBytes;
        if (!more) {
            // At the limit, running out of bytes does not show that the file is damaged, so the
            // message speaks of the first 16 MB instead.
            error = name + (reason == kTruncated && bytes.size() == kMaxHeaderBytes
                                   ? std::string(" has no image header in its first 16 MB.")
                                   : " is " + reason + ".");
            return std::nullopt;
        }
    }
}

} // namespace kx
