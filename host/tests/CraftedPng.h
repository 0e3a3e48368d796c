// PNG files written chunk by chunk (zlib for the image data) for tests and benchmarks: images of
// any colour type and depth, and truecolour images whose compressed data goes on after their
// last row (a bomb that inflates to gigabytes, bytes that are no deflate data, a stream that
// never ends) or ends before it.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace crafted_png
{

inline void Put32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

inline void Chunk(std::string& png, const char* type, const std::string& data)
{
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    Put32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

// Deflates `data` as one zlib stream ended with `flush` (Z_FINISH, or Z_FULL_FLUSH for a stream
// that goes on).
inline std::string Deflated(const std::string& data, int flush, int windowBits = 15)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> buffer(deflateBound(&stream, static_cast<uLong>(data.size())) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    deflate(&stream, flush);
    const std::string out(reinterpret_cast<const char*>(buffer.data()),
                          buffer.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

// A PNG of the given header values whose image data is `compressed`; `before` holds chunks
// (already framed) that go between the header and the image data.
inline std::string Png(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                       const std::string& compressed, const std::string& before = std::string(),
                       int interlace = 0)
{
    std::string header;
    Put32(header, width);
    Put32(header, height);
    header += static_cast<char>(depth);
    header += static_cast<char>(colourType);
    header += std::string(2, '\0'); // deflate, adaptive filtering
    header += static_cast<char>(interlace);
    std::string png("\x89PNG\r\n\x1A\n", 8);
    Chunk(png, "IHDR", header);
    png += before;
    Chunk(png, "IDAT", compressed);
    Chunk(png, "IEND", "");
    return png;
}

// The filtered rows (filter type 0) of a truecolour image of one colour.
inline std::string RgbRows(std::uint32_t width, std::uint32_t height, unsigned char red,
                           unsigned char green, unsigned char blue)
{
    std::string row(1, '\0');
    for (std::uint32_t x = 0; x < width; ++x)
        row += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
    std::string rows;
    for (std::uint32_t y = 0; y < height; ++y)
        rows += row;
    return rows;
}

enum class After
{
    kNothing,  // the stream ends with the last row
    kGarbage,  // a kilobyte of zeros, then bytes that are no deflate data, follow the last row
    kUnended,  // a kilobyte of zeros follows the last row, and the stream never ends
    kZeros,    // `zeros` zero bytes follow the last row, deflated (about 1,000 to 1)
    kCutShort, // the stream ends (properly) after half of the rows
};

// A truecolour image of one colour, width x height, whose compressed data is followed by what
// `after` says. Every chunk's CRC and the stream's checksum are right.
inline std::string RgbPngWith(std::uint32_t width, std::uint32_t height, After after,
                              std::uint64_t zeros = 0)
{
    const std::string rows = RgbRows(width, height, 0x20, 0x80, 0xE0);
    switch (after)
    {
    case After::kNothing:
        return Png(width, height, 8, 2, Deflated(rows, Z_FINISH));
    case After::kGarbage:
        // (Right after the rows, the garbage would end the stream before its last row is taken.)
        return Png(width, height, 8, 2,
                   Deflated(rows, Z_FULL_FLUSH) +
                       Deflated(std::string(1024, '\0'), Z_FULL_FLUSH, -15) +
                       std::string(16, '\xFF'));
    case After::kUnended:
        return Png(width, height, 8, 2,
                   Deflated(rows, Z_FULL_FLUSH) +
                       Deflated(std::string(1024, '\0'), Z_FULL_FLUSH, -15));
    case After::kCutShort:
        return Png(width, height, 8, 2, Deflated(rows.substr(0, rows.size() / 2), Z_FINISH));
    case After::kZeros:
        break;
    }
    // The rows, then one flushed raw block of a megabyte of zeros repeated (each refers only to
    // itself), then an empty final block and the checksum of it all.
    std::string stream = Deflated(rows, Z_FULL_FLUSH);
    constexpr std::uint64_t kBlock = 1 << 20;
    const std::string zeroBlock = Deflated(std::string(kBlock, '\0'), Z_FULL_FLUSH, -15);
    uLong adler =
        adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
    const std::vector<unsigned char> block(kBlock, 0);
    const uLong blockAdler = adler32(1, block.data(), static_cast<uInt>(kBlock));
    for (std::uint64_t done = 0; done + kBlock <= zeros; done += kBlock)
    {
        stream += zeroBlock;
        adler = adler32_combine(adler, blockAdler, static_cast<z_off_t>(kBlock));
    }
    stream += std::string("\x03\x00", 2); // fixed Huffman block, final, end of block
    Put32(stream, static_cast<std::uint32_t>(adler));
    return Png(width, height, 8, 2, stream);
}

} // namespace crafted_png
