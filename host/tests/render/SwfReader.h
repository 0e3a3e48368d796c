/*
 * Turns the bytes of an SWF file into plain structs whose fields a test can compare with expected
 * values. ReadSwf splits the file into tags with raw bodies; ReadShape, ReadBitmap and
 * ReadPlacement each decode one such body, and DisplayLists replays the placement, removal and
 * frame tags in file order. Bit-packed fields pass through one SwfBits cursor, so its calls must
 * follow the order of the fields in the data. ReadSwf, ReadShape and ReadBitmap return early on
 * input they cannot follow, leaving `valid` false and keeping what was decoded up to there.
 */
#pragma once
// A small SWF reader for the tests, written from the file format's description independently of
// the writer: header, frame size (RECT), frame rate and count, the tag list, and the bodies of the
// tags the writer uses: shapes (styles and edge records), bitmaps, placements, the display list of
// each frame.

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kx::test {

struct SwfTagInfo {
    int code;
    std::string body;
};

struct SwfFile {
    // Other fields and tags may be filled while this is false, so check it first.
    bool valid = false;
    std::string signature;
    int version = 0;
    std::uint32_t declaredLength = 0;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0; // twips
    double frameRate = 0;
    int frameCount = 0;
    std::vector<SwfTagInfo> tags;

    int Count(int code) const
    {
        int n = 0;
        for (const SwfTagInfo& tag : tags)
            n += tag.code == code ? 1 : 0;
        return n;
    }
};

// A cursor that takes bits from the highest of each byte down. It keeps a reference to the string,
// which must outlive it.
class SwfBits {
public:
    SwfBits(const std::string& bytes, std::size_t at) : m_bytes(bytes), m_byte(at) {}
    // Gathers bits highest first: the byte 0xA0 read with 3 bits gives 5. When the data ends early
    // it returns the bits gathered so far without padding them, and the caller gets no other sign
    // than AtEnd().
    std::uint32_t Unsigned(int bits)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_byte >= m_bytes.size())
                return value;
            const int bit = (static_cast<unsigned char>(m_bytes[m_byte]) >> (7 - m_bit)) & 1;
            value = (value << 1) | static_cast<std::uint32_t>(bit);
            if (++m_bit == 8)
                m_bit = 0, ++m_byte;
        }
        return value;
    }
    int Signed(int bits)
    {
        // A field of width 0 holds no bits and means 0; without this return the shift below would
        // be by -1.
        if (bits == 0)
            return 0;
        const std::uint32_t raw = Unsigned(bits);
        const std::uint32_t sign = 1u << (bits - 1);
        // Extends the sign by flipping the top bit and subtracting its weight: five bits 11101 are
        // 29, 29 ^ 16 = 13, and 13 - 16 = -3.
        return static_cast<int>((raw ^ sign)) - static_cast<int>(sign);
    }
    // Where the next whole byte starts, without moving the cursor; ReadSwf goes on from there with
    // byte offsets.
    std::size_t AlignedPosition() const { return m_bit == 0 ? m_byte : m_byte + 1; }
    void Align()
    {
        if (m_bit != 0)
            m_bit = 0, ++m_byte;
    }
    // Skips the unread rest of a started byte first, so byte fields can follow bit fields without
    // a separate Align().
    std::uint32_t Byte()
    {
        Align();
        return Unsigned(8);
    }
    std::uint32_t U16()
    {
        // The low byte comes first in the data, so it is read in a statement of its own before the
        // high one.
        const std::uint32_t low = Byte();
        return low | Byte() << 8;
    }
    // A last byte that is only partly read does not count as the end.
    bool AtEnd() const { return m_byte >= m_bytes.size(); }

private:
    const std::string& m_bytes;
    std::size_t m_byte;
    int m_bit = 0;
};

// Bytes 0x34 0x12 give 0x1234. The index is not checked here: callers make sure that `size` bytes
// stand at `at`.
inline std::uint32_t LittleEndian(const std::string& b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

inline SwfFile ReadSwf(const std::string& b)
{
    SwfFile file;
    // Signature (3), version (1) and length (4) fill the first eight bytes.
    if (b.size() < 8)
        return file;
    file.signature = b.substr(0, 3);
    file.version = static_cast<unsigned char>(b[3]);
    file.declaredLength = LittleEndian(b, 4, 4);
    SwfBits bits(b, 8);
    // Five bits give the width of the four bounds after them. With a width of 15 the rectangle
    // takes 65 bits, padded to 9 bytes, and the frame rate starts at byte 17.
    const int n = static_cast<int>(bits.Unsigned(5));
    file.xMin = bits.Signed(n), file.xMax = bits.Signed(n), file.yMin = bits.Signed(n), file.yMax = bits.Signed(n);
    std::size_t at = bits.AlignedPosition();
    if (at + 4 > b.size())
        return file;
    // 8.8 fixed point, low byte first: bytes 0x00 0x18 are 6144, and 6144 / 256 is 24 frames a
    // second.
    file.frameRate = LittleEndian(b, at, 2) / 256.0;
    file.frameCount = static_cast<int>(LittleEndian(b, at + 2, 2));
    at += 4;
    while (at + 2 <= b.size()) {
        const std::uint32_t header = LittleEndian(b, at, 2);
        at += 2;
        // The low six bits are the length and the upper ten the tag code: 0x0243 is tag 9 with 3
        // bytes. A length of 0x3F says that the real one follows in four bytes.
        std::uint32_t length = header & 0x3F;
        if (length == 0x3F) {
            if (at + 4 > b.size())
                return file;
            length = LittleEndian(b, at, 4);
            at += 4;
        }
        if (at + length > b.size())
            return file;
        file.tags.push_back({static_cast<int>(header >> 6), b.substr(at, length)});
        at += length;
        // Reading stops at the end tag, so bytes after it leave `at` short of the size and the
        // file is not valid.
        if (file.tags.back().code == 0)
            break;
    }
    file.valid = file.signature == "FWS" && at == b.size() && file.declaredLength == b.size() && !file.tags.empty()
        && file.tags.back().code == 0;
    return file;
}

// ---- Tag bodies --------------------------------------------------------------------------------

struct SwfMatrix {
    double a = 1, b = 0, c = 0, d = 1; // x' = a x + c y + tx, y' = b x + d y + ty
    int tx = 0, ty = 0;                // twips
};

inline SwfMatrix ReadMatrix(SwfBits& bits)
{
    SwfMatrix m;
    // Scale and rotation are each preceded by a presence bit; an absent pair keeps its identity
    // values from SwfMatrix.
    if (bits.Unsigned(1) != 0) {
        const int n = static_cast<int>(bits.Unsigned(5));
        // 16.16 fixed point: 98304 / 65536 is 1.5.
        m.a = bits.Signed(n) / 65536.0, m.d = bits.Signed(n) / 65536.0;
    }
    if (bits.Unsigned(1) != 0) {
        const int n = static_cast<int>(bits.Unsigned(5));
        m.b = bits.Signed(n) / 65536.0, m.c = bits.Signed(n) / 65536.0;
    }
    const int n = static_cast<int>(bits.Unsigned(5));
    m.tx = bits.Signed(n), m.ty = bits.Signed(n);
    bits.Align();
    return m;
}

inline std::uint32_t ReadRgb(SwfBits& bits)
{
    const std::uint32_t r = bits.Byte(), g = bits.Byte();
    return r << 16 | g << 8 | bits.Byte();
}

struct SwfFillStyle {
    int type = 0;          // 0x00 solid, 0x40..0x43 bitmap
    std::uint32_t rgb = 0; // 0xRRGGBB
    int bitmapId = 0;
    SwfMatrix matrix;      // bitmap to shape space
};

struct SwfLineStyle {
    int width = 0; // twips
    std::uint32_t rgb = 0;
};

struct SwfEdgeRecord {
    bool curved = false;
    // Stays 0, 0 for a straight edge; only `curved` tells whether it means anything.
    int controlX = 0, controlY = 0; // absolute twips
    int x = 0, y = 0;
};

// The edges after one move (or style change), with the styles in force (0 = none).
struct SwfSubpath {
    int startX = 0, startY = 0;
    // Style numbers count from 1, so 1 stands for the first entry of the shape's list.
    int fill0 = 0, fill1 = 0, line = 0;
    std::vector<SwfEdgeRecord> edges;
    // Looks only at the last end point; a subpath without edges is not closed.
    bool Closed() const { return !edges.empty() && edges.back().x == startX && edges.back().y == startY; }
};

struct SwfShapeInfo {
    bool valid = false;
    int id = 0;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0; // the declared bounds, twips
    std::vector<SwfFillStyle> fills;
    std::vector<SwfLineStyle> lines;
    std::vector<SwfSubpath> subpaths;

    bool HasCurves() const
    {
        for (const SwfSubpath& s : subpaths)
            for (const SwfEdgeRecord& e : s.edges)
                if (e.curved)
                    return true;
        return false;
    }
    // Bounds of every point the records reach, control points included (twips).
    void EdgeBounds(int* x0, int* y0, int* x1, int* y1) const
    {
        *x0 = *y0 = INT_MAX, *x1 = *y1 = INT_MIN;
        auto add = [&](int x, int y) { *x0 = std::min(*x0, x), *x1 = std::max(*x1, x), *y0 = std::min(*y0, y), *y1 = std::max(*y1, y); };
        // Without subpaths the results keep their inverted start values, with *x0 above *x1.
        for (const SwfSubpath& s : subpaths) {
            add(s.startX, s.startY);
            for (const SwfEdgeRecord& e : s.edges) {
                if (e.curved)
                    add(e.controlX, e.controlY);
                add(e.x, e.y);
            }
        }
    }
};

// DefineShape (tag 2): bounds, styles and the shape records up to the end record.
inline SwfShapeInfo ReadShape(const std::string& body)
{
    SwfShapeInfo shape;
    SwfBits bits(body, 0);
    shape.id = static_cast<int>(bits.U16());
    const int n = static_cast<int>(bits.Unsigned(5));
    shape.xMin = bits.Signed(n), shape.xMax = bits.Signed(n), shape.yMin = bits.Signed(n), shape.yMax = bits.Signed(n);
    const int fillCount = static_cast<int>(bits.Byte());
    for (int i = 0; i < fillCount; ++i) {
        SwfFillStyle fill;
        fill.type = static_cast<int>(bits.Byte());
        if (fill.type == 0x00) {
            fill.rgb = ReadRgb(bits);
        } else if (fill.type >= 0x40 && fill.type <= 0x43) {
            fill.bitmapId = static_cast<int>(bits.U16());
            fill.matrix = ReadMatrix(bits);
        } else {
            // The length of an unknown fill is not known, so nothing after it could be located.
            return shape; // gradients are not written
        }
        shape.fills.push_back(fill);
    }
    const int lineCount = static_cast<int>(bits.Byte());
    for (int i = 0; i < lineCount; ++i) {
        SwfLineStyle line;
        line.width = static_cast<int>(bits.U16());
        line.rgb = ReadRgb(bits);
        shape.lines.push_back(line);
    }
    bits.Align();
    // Widths of the style numbers in the records below; with a width of 0 the number reads as 0.
    const int fillBits = static_cast<int>(bits.Unsigned(4)), lineBits = static_cast<int>(bits.Unsigned(4));
    int x = 0, y = 0, fill0 = 0, fill1 = 0, line = 0;
    // Data that runs out before the end record leaves the loop with `valid` still false.
    while (!bits.AtEnd()) {
        if (bits.Unsigned(1) == 0) {
            const std::uint32_t flags = bits.Unsigned(5);
            if (flags == 0) {
                shape.valid = true; // end of shape
                return shape;
            }
            if (flags & 0x10)
                return shape; // new styles: not written
            if (flags & 0x01) {
                const int moveBits = static_cast<int>(bits.Unsigned(5));
                // A move is measured from the shape's origin, not from the current point, unlike
                // the edge deltas below.
                x = bits.Signed(moveBits), y = bits.Signed(moveBits);
            }
            // The fields follow in this order after the move. A style whose flag is not set stays
            // in force from the record before.
            if (flags & 0x02)
                fill0 = static_cast<int>(bits.Unsigned(fillBits));
            if (flags & 0x04)
                fill1 = static_cast<int>(bits.Unsigned(fillBits));
            if (flags & 0x08)
                line = static_cast<int>(bits.Unsigned(lineBits));
            // A style change without a move also opens a subpath, starting where the last edge
            // ended.
            shape.subpaths.push_back({x, y, fill0, fill1, line, {}});
        } else {
            if (shape.subpaths.empty())
                shape.subpaths.push_back({x, y, fill0, fill1, line, {}});
            SwfEdgeRecord edge;
            const bool straight = bits.Unsigned(1) != 0;
            // The width is stored less 2, so a stored 0 means 2 bits.
            const int n2 = static_cast<int>(bits.Unsigned(4)) + 2;
            if (straight) {
                int dx = 0, dy = 0;
                // The first bit marks an edge with both deltas; otherwise a second bit picks
                // vertical (1) or horizontal (0), and only that delta is stored.
                if (bits.Unsigned(1) != 0) {
                    dx = bits.Signed(n2), dy = bits.Signed(n2);
                } else if (bits.Unsigned(1) != 0) {
                    dy = bits.Signed(n2);
                } else {
                    dx = bits.Signed(n2);
                }
                x += dx, y += dy;
            } else {
                edge.curved = true;
                // The control point is relative to the current point and the end point to the
                // control point: from (100, 100), deltas (20, 0) and (0, 20) give control (120,
                // 100) and end (120, 120).
                edge.controlX = x + bits.Signed(n2), edge.controlY = y + bits.Signed(n2);
                x = edge.controlX + bits.Signed(n2), y = edge.controlY + bits.Signed(n2);
            }
            edge.x = x, edge.y = y;
            shape.subpaths.back().edges.push_back(edge);
        }
    }
    return shape;
}

struct SwfBitmapInfo {
    bool valid = false;
    int id = 0;
    int width = 0, height = 0;
    std::string argb; // DefineBitsLossless2: premultiplied A, R, G, B per pixel
    std::string jpeg; // DefineBitsJPEG2: the image data
};

// DefineBitsLossless2 (tag 36) with 32-bit pixels, or DefineBitsJPEG2 (tag 21).
inline SwfBitmapInfo ReadBitmap(const SwfTagInfo& tag)
{
    SwfBitmapInfo bitmap;
    if (tag.body.size() < 2)
        return bitmap;
    bitmap.id = static_cast<int>(LittleEndian(tag.body, 0, 2));
    if (tag.code == 21) {
        // The image data is not decoded, so width and height stay 0.
        bitmap.jpeg = tag.body.substr(2);
        bitmap.valid = true;
        return bitmap;
    }
    if (tag.code != 36 || tag.body.size() < 7 || static_cast<unsigned char>(tag.body[2]) != 5)
        return bitmap;
    bitmap.width = static_cast<int>(LittleEndian(tag.body, 3, 2));
    bitmap.height = static_cast<int>(LittleEndian(tag.body, 5, 2));
    // Goes in as the capacity of the buffer and comes back as the number of bytes unpacked, so the
    // comparison below also catches pixel data that is too short. A 2 by 3 bitmap needs 24 bytes.
    uLongf size = static_cast<uLongf>(bitmap.width) * static_cast<uLongf>(bitmap.height) * 4;
    bitmap.argb.assign(size, '\0');
    const std::string packed = tag.body.substr(7);
    bitmap.valid = uncompress(reinterpret_cast<Bytef*>(bitmap.argb.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()))
            == Z_OK
        && size == bitmap.argb.size();
    return bitmap;
}

struct SwfPlacement {
    int depth = 0;
    int characterId = 0; // 0: the placement moves what stands at the depth
    bool hasMatrix = false;
    SwfMatrix matrix;
    int clipDepth = 0;
};

// PlaceObject2 (tag 26): depth, character and matrix (the fields after them are not written).
inline SwfPlacement ReadPlacement(const std::string& body)
{
    SwfPlacement place;
    SwfBits bits(body, 0);
    const std::uint32_t flags = bits.Byte();
    place.depth = static_cast<int>(bits.U16());
    if (flags & 0x02)
        place.characterId = static_cast<int>(bits.U16());
    if (flags & 0x04) {
        place.hasMatrix = true;
        place.matrix = ReadMatrix(bits);
    }
    if (flags & 0x40) // clip depth follows colour transform, ratio and name, none of which are written
        place.clipDepth = static_cast<int>(bits.U16());
    return place;
}

// What each frame shows: the characters of its display list, from the lowest depth up, as they
// stand at each ShowFrame.
inline std::vector<std::vector<SwfPlacement>> DisplayLists(const SwfFile& file)
{
    std::vector<std::vector<SwfPlacement>> frames;
    // Keyed by depth: a depth holds one entry at most, and iteration runs from the lowest up.
    std::map<int, SwfPlacement> list;
    for (const SwfTagInfo& tag : file.tags) {
        if (tag.code == 26) {
            const SwfPlacement place = ReadPlacement(tag.body);
            list[place.depth] = place;
        } else if (tag.code == 28 && tag.body.size() >= 2) {
            // Removing a depth where nothing stands changes nothing.
            list.erase(static_cast<int>(LittleEndian(tag.body, 0, 2)));
        } else if (tag.code == 1) {
            // A copy, since the list itself carries over: what is not removed or replaced shows
            // again in the next frame. Changes after the last ShowFrame appear in no frame.
            std::vector<SwfPlacement> shown;
            for (const auto& [depth, place] : list)
                shown.push_back(place);
            frames.push_back(shown);
        }
    }
    return frames;
}

} // namespace kx::test
