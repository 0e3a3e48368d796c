/*
 * Turns a movie into the bytes of an uncompressed SWF file. WriteSwf gathers the tags in one
 * string before it writes the header, because the header states the length of the whole file. For
 * each frame it defines the bitmaps not yet written, numbers the depths, defines and places the
 * shapes, shows the frame and takes the shapes off again. Bitmaps and shapes draw their ids from
 * one counter, so an id names one character in the whole file. Record bodies are built in a
 * BitWriter, which mixes bit fields with little-endian bytes, and Tag puts the code and length in
 * front.
 */
#include "render/SwfWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kx {

namespace {

constexpr int kTwipsPerPixel = 20;

// Tag codes of the SWF file format.
enum SwfTag : uint16 {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kSetBackgroundColor = 9,
    kDefineBitsJPEG2 = 21,
    kDefineBitsLossless2 = 36,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kFileAttributes = 69,
};

// Bits written most significant first, as SWF packs RECT, MATRIX and shape records.
class BitWriter {
public:
    // Appends the low `bits` bits of the value, highest first. Bits gather at the low end of
    // m_current and leave as a byte once there are eight, so fields may straddle byte boundaries.
    void Unsigned(uint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_current = static_cast<uint8>((m_current << 1) | ((value >> i) & 1));
            if (++m_used == 8)
                Flush();
        }
    }
    // The low bits of the two's complement form are written, so `bits` must be at least
    // SignedBits(value) or the sign is lost: -3 in 4 bits is 1101.
    void Signed(int32 value, int bits) { Unsigned(static_cast<uint32>(value), bits); }
    // Pads a partly filled byte with zero bits: after 101 the byte becomes 10100000. On a byte
    // boundary it does nothing, so repeated calls add no bytes.
    void Align()
    {
        if (m_used > 0) {
            m_current = static_cast<uint8>(m_current << (8 - m_used));
            Flush();
        }
    }
    // Aligns first, so a byte field following a bit field starts on a fresh byte. U16 and U32 come
    // through here as well.
    void Byte(uint8 value)
    {
        Align();
        m_bytes.push_back(static_cast<char>(value));
    }
    // Low byte first, unlike the bit fields, which go highest bit first.
    void U16(uint32 value)
    {
        Byte(static_cast<uint8>(value & 0xFF));
        Byte(static_cast<uint8>((value >> 8) & 0xFF));
    }
    void U32(uint32 value)
    {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    // Aligns before handing out the buffer, so pending bits are not left behind. The reference is
    // to the writer's own string and lasts only as long as the writer.
    std::string& Bytes()
    {
        Align();
        return m_bytes;
    }

private:
    void Flush()
    {
        m_bytes.push_back(static_cast<char>(m_current));
        m_current = 0, m_used = 0;
    }
    std::string m_bytes;
    uint8 m_current = 0;
    int m_used = 0;
};

// Bits for a signed value (sign bit included).
int SignedBits(int32 value)
{
    int bits = 1;
    // n bits hold -2^(n-1) to 2^(n-1) - 1. So 0 takes 1 bit, 7 and -8 take 4, and 8 takes 5.
    while (value < -(1 << (bits - 1)) || value >= (1 << (bits - 1)))
        ++bits;
    return bits;
}

void Rect(BitWriter& out, int32 xMin, int32 xMax, int32 yMin, int32 yMax)
{
    // The four values share one width, stated in the 5 bits in front, so the widest value sets it.
    // A frame 550 pixels wide has xMax 11000, which needs 15 bits.
    const int bits = std::max({SignedBits(xMin), SignedBits(xMax), SignedBits(yMin), SignedBits(yMax)});
    out.Unsigned(static_cast<uint32>(bits), 5);
    for (int32 v : {xMin, xMax, yMin, yMax})
        out.Signed(v, bits);
    out.Align();
}

void Colour(BitWriter& out, const RGBColour& c)
{
    // Clamped before scaling so that a component outside 0 to 1 cannot wrap round in the byte; 0.5
    // becomes 128.
    for (double v : {c.red, c.green, c.blue})
        out.Byte(static_cast<uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)));
}

void Tag(std::string& file, uint16 code, const std::string& body)
{
    BitWriter header;
    // Code and length share 16 bits, the length in the low 6. A length field of 0x3F announces a
    // 32-bit length after it, so a body of exactly 63 bytes already needs the long form. Code 9
    // with a 3-byte body gives 0x0243.
    if (body.size() < 0x3F) {
        header.U16(static_cast<uint32>(code) << 6 | static_cast<uint32>(body.size()));
    } else {
        header.U16(static_cast<uint32>(code) << 6 | 0x3F);
        header.U32(static_cast<uint32>(body.size()));
    }
    file += header.Bytes();
    file += body;
}

int32 Twips(double pixels)
{
    const double t = std::round(pixels * kTwipsPerPixel);
    // The clamp keeps the cast within int32. It also stays below 2^30, so a coordinate needs at
    // most 31 bits, the largest width a 5-bit count can state.
    return static_cast<int32>(std::clamp(t, -1.0e9, 1.0e9));
}

int32 FixedPoint(double value)
{
    // 16.16 fixed point: 1.0 becomes 65536 and 0.5 becomes 32768. Clamping comes before the cast
    // because converting a double outside int32's range is undefined.
    return static_cast<int32>(std::clamp(std::round(value * 65536), -2.0e9, 2.0e9));
}

// A MATRIX record: scale, rotate/skew and translation, each written only when needed.
void Matrix(BitWriter& out, const PMMatrix& m)
{
    const int32 scaleX = FixedPoint(m.A()), scaleY = FixedPoint(m.D());
    const int32 skew0 = FixedPoint(m.B()), skew1 = FixedPoint(m.C());
    const int32 tx = Twips(m.Tx()), ty = Twips(m.Ty());
    // Compared after rounding to fixed point, so a scale that differs from 1 by less than the
    // format can show is left out. Both factors are written if either differs.
    const bool hasScale = scaleX != 65536 || scaleY != 65536;
    out.Unsigned(hasScale ? 1 : 0, 1);
    if (hasScale) {
        const int bits = std::max(SignedBits(scaleX), SignedBits(scaleY));
        out.Unsigned(static_cast<uint32>(bits), 5);
        out.Signed(scaleX, bits);
        out.Signed(scaleY, bits);
    }
    const bool hasRotate = skew0 != 0 || skew1 != 0;
    out.Unsigned(hasRotate ? 1 : 0, 1);
    if (hasRotate) {
        const int bits = std::max(SignedBits(skew0), SignedBits(skew1));
        out.Unsigned(static_cast<uint32>(bits), 5);
        out.Signed(skew0, bits);
        out.Signed(skew1, bits);
    }
    // A translation has no flag of its own; a width of 0 stands for none. The identity matrix is
    // thus two zero flags and five zero bits, padded to a single zero byte.
    const int bits = tx == 0 && ty == 0 ? 0 : std::max(SignedBits(tx), SignedBits(ty));
    out.Unsigned(static_cast<uint32>(bits), 5);
    if (bits > 0) {
        out.Signed(tx, bits);
        out.Signed(ty, bits);
    }
    out.Align();
}

// Edge records hold at most 17 bits per delta (their bit count is stored less 2 in 4 bits).
constexpr int kMaxEdgeBits = 17;

// Writes the edges of contours in twips, keeping the pen where the last edge ended.
class EdgeWriter {
public:
    // Keeps a reference, so the BitWriter must outlive this object. The pen is held in twips
    // because edges are stored as deltas from it.
    explicit EdgeWriter(BitWriter& out) : m_out(out) {}
    // Only moves the remembered pen and writes nothing; the caller writes the style change record
    // with the same coordinates.
    void MoveTo(int32 x, int32 y) { m_x = x, m_y = y; }
    void LineTo(int32 x, int32 y)
    {
        const int32 dx = x - m_x, dy = y - m_y;
        // An edge of no length is dropped, which also makes closing a contour that already ends at
        // its start free of cost.
        if (dx == 0 && dy == 0)
            return;
        // At least 2, since the count is stored less 2.
        const int bits = std::max({SignedBits(dx), SignedBits(dy), 2});
        if (bits > kMaxEdgeBits) {
            // Too long for one record: go halfway, then on from there. A dx of 100000 twips needs
            // 18 bits, so it becomes two edges of 50000, which fit in 17. The second call measures
            // from the moved pen, so the odd twip lost in the division is made up and the end is
            // exact.
            LineTo(m_x + dx / 2, m_y + dy / 2);
            return LineTo(x, y);
        }
        m_out.Unsigned(1, 1); // edge
        m_out.Unsigned(1, 1); // straight
        m_out.Unsigned(static_cast<uint32>(bits - 2), 4);
        m_out.Unsigned(1, 1); // general line: both deltas
        m_out.Signed(dx, bits);
        m_out.Signed(dy, bits);
        m_x = x, m_y = y;
    }
    // A quadratic curve from the pen (at `from`, in pixels) through `control` to `to`.
    void CurveTo(const PMPoint& from, const PMPoint& control, const PMPoint& to, int depth = 0)
    {
        const int32 cx = Twips(control.X()), cy = Twips(control.Y()), ax = Twips(to.X()), ay = Twips(to.Y());
        // The control point is measured from the pen and the end from the control point, not both
        // from the pen.
        const int32 cdx = cx - m_x, cdy = cy - m_y, adx = ax - cx, ady = ay - cy;
        const int bits = std::max({SignedBits(cdx), SignedBits(cdy), SignedBits(adx), SignedBits(ady), 2});
        // Splitting works on the unrounded pixel points, so rounding does not build up over the
        // levels; only the pen is in whole twips. A control point 4000 pixels off is 80000 twips
        // away, and one split brings it to 40000, which fits. The depth limit bounds the
        // recursion; past it the piece is drawn as a straight line, which LineTo can split
        // further.
        if (bits > kMaxEdgeBits && depth < 16) {
            // Halves of the curve (de Casteljau at t = 1/2).
            const PMPoint c1((from.X() + control.X()) / 2, (from.Y() + control.Y()) / 2);
            const PMPoint c2((control.X() + to.X()) / 2, (control.Y() + to.Y()) / 2);
            const PMPoint middle((c1.X() + c2.X()) / 2, (c1.Y() + c2.Y()) / 2);
            CurveTo(from, c1, middle, depth + 1);
            return CurveTo(middle, c2, to, depth + 1);
        }
        if (bits > kMaxEdgeBits || (cdx == 0 && cdy == 0) || (adx == 0 && ady == 0))
            return LineTo(ax, ay); // a degenerate curve is its chord
        m_out.Unsigned(1, 1); // edge
        m_out.Unsigned(0, 1); // curved
        m_out.Unsigned(static_cast<uint32>(bits - 2), 4);
        m_out.Signed(cdx, bits);
        m_out.Signed(cdy, bits);
        m_out.Signed(adx, bits);
        m_out.Signed(ady, bits);
        m_x = ax, m_y = ay;
    }

private:
    BitWriter& m_out;
    int32 m_x = 0, m_y = 0;
};

struct TwipsBounds {
    // Started inside out so that the first point added sets all four sides.
    int32 xMin = INT32_MAX, xMax = INT32_MIN, yMin = INT32_MAX, yMax = INT32_MIN;
    void Add(const PMPoint& p)
    {
        xMin = std::min(xMin, Twips(p.X())), xMax = std::max(xMax, Twips(p.X()));
        yMin = std::min(yMin, Twips(p.Y())), yMax = std::max(yMax, Twips(p.Y()));
    }
};

// `bitmapId` is the character of the shape's bitmap, 0 for none.
std::string DefineShape(uint16 id, const SwfShape& shape, uint16 bitmapId)
{
    TwipsBounds box;
    for (const SwfContour& contour : shape.contours) {
        box.Add(contour.start);
        for (const SwfEdge& edge : contour.edges) {
            if (edge.curved)
                box.Add(edge.control); // the curve stays within its control polygon
            box.Add(edge.to);
        }
    }
    const bool hasFill = bitmapId != 0 || shape.fill.has_value();
    // The line is centred on the path, so half its width sticks out on each side and the bounds
    // must grow by that much.
    const int32 halfLine = shape.line ? Twips(shape.lineWidth / 2) : 0;
    BitWriter out;
    out.U16(id);
    Rect(out, box.xMin - halfLine, box.xMax + halfLine, box.yMin - halfLine, box.yMax + halfLine);
    out.Byte(hasFill ? 1 : 0); // fill styles
    // A bitmap wins over a solid fill when the shape has both.
    if (bitmapId != 0) {
        out.Byte(0x41); // clipped bitmap fill
        out.U16(bitmapId);
        // Bitmap pixels are twips in the fill's own space.
        const PMMatrix& m = shape.bitmapToFrame;
        const double k = kTwipsPerPixel;
        // Only the linear part is multiplied by 20; Matrix turns the translation into twips
        // itself. An image shown at one bitmap pixel per frame pixel thus gets a scale of 20.
        Matrix(out, PMMatrix(m.A() * k, m.B() * k, m.C() * k, m.D() * k, m.Tx(), m.Ty()));
    } else if (shape.fill) {
        out.Byte(0x00); // solid fill
        Colour(out, *shape.fill);
    }
    out.Byte(shape.line ? 1 : 0); // line styles
    if (shape.line) {
        // The width field has 16 bits, so lines are capped at 65535 twips, about 3276 pixels.
        out.U16(static_cast<uint32>(std::clamp(Twips(shape.lineWidth), 0, 0xFFFF)));
        Colour(out, *shape.line);
    }
    // There is at most one style of each kind, so an index needs one bit, or none when the kind is
    // absent. The same widths must be used for the indexes written below.
    const int fillBits = hasFill ? 1 : 0, lineBits = shape.line ? 1 : 0;
    out.Unsigned(static_cast<uint32>(fillBits), 4);
    out.Unsigned(static_cast<uint32>(lineBits), 4);
    EdgeWriter edges(out);
    bool first = true;
    for (const SwfContour& contour : shape.contours) {
        if (contour.edges.empty())
            continue;
        // Style change: move to the contour's start, selecting the styles on the first contour.
        const int32 x0 = Twips(contour.start.X()), y0 = Twips(contour.start.Y());
        out.Unsigned(0, 1);                         // not an edge
        out.Unsigned(0, 1);                         // no new styles
        out.Unsigned(first && lineBits ? 1 : 0, 1); // line style
        out.Unsigned(0, 1);                         // fill style 1
        out.Unsigned(first && fillBits ? 1 : 0, 1); // fill style 0
        out.Unsigned(1, 1);                         // move to
        const int moveBits = std::max(SignedBits(x0), SignedBits(y0));
        out.Unsigned(static_cast<uint32>(moveBits), 5);
        out.Signed(x0, moveBits);
        out.Signed(y0, moveBits);
        if (first && fillBits)
            out.Unsigned(1, fillBits);
        if (first && lineBits)
            out.Unsigned(1, lineBits);
        // The selected styles stay in force across moves, so later contours need only the move.
        // Contours without edges are skipped before this point and do not use up the first turn.
        first = false;
        edges.MoveTo(x0, y0);
        // The unrounded pen position is carried along for CurveTo, which needs it to split a
        // curve.
        PMPoint at = contour.start;
        for (const SwfEdge& edge : contour.edges) {
            if (edge.curved)
                edges.CurveTo(at, edge.control, edge.to);
            else
                edges.LineTo(Twips(edge.to.X()), Twips(edge.to.Y()));
            at = edge.to;
        }
        edges.LineTo(x0, y0); // back to the start closes the contour
    }
    out.Unsigned(0, 6); // end of shape
    return out.Bytes();
}

// Baseline JPEG files of grey or RGB pixels go in as they are; anything else (progressive, CMYK)
// as decoded pixels.
bool PlayableJpeg(const std::string& jpeg)
{
    // Starts past the two-byte start marker and hops from segment to segment until a frame header
    // settles the answer. The loop bound covers the furthest byte read, at + 9. Running out of
    // data counts as not playable.
    std::size_t at = 2;
    while (at + 9 < jpeg.size()) {
        if (static_cast<uint8>(jpeg[at]) != 0xFF)
            return false;
        const uint8 marker = static_cast<uint8>(jpeg[at + 1]);
        const std::size_t length = static_cast<uint8>(jpeg[at + 2]) << 8 | static_cast<uint8>(jpeg[at + 3]);
        // The frame headers lie in C0 to CF, but C4, C8 and CC in that range are other segments.
        // The component count sits 9 bytes from the marker, after length, precision, height and
        // width.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const int components = static_cast<uint8>(jpeg[at + 9]);
            return (marker == 0xC0 || marker == 0xC1) && (components == 1 || components == 3);
        }
        // The stored length counts its own two bytes but not the marker: a segment at 2 with
        // length 16 leads to 20.
        at += 2 + length;
    }
    return false;
}

// DefineBitsJPEG2 or DefineBitsLossless2 (zlib-compressed premultiplied ARGB); empty when the
// bitmap cannot be written.
std::pair<uint16, std::string> DefineBitmap(uint16 id, const SwfBitmap& bitmap)
{
    BitWriter out;
    out.U16(id);
    if (!bitmap.jpeg.empty() && PlayableJpeg(bitmap.jpeg))
        return {kDefineBitsJPEG2, out.Bytes() + bitmap.jpeg};
    // The JPEG was absent or not playable, so `argb` has to hold the pixels. The buffer must match
    // the dimensions exactly, as zlib reads `size` bytes from it.
    const std::size_t size = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4;
    if (bitmap.width < 1 || bitmap.height < 1 || bitmap.width > 0xFFFF || bitmap.height > 0xFFFF
        || bitmap.argb.size() != size)
        return {kDefineBitsLossless2, std::string()};
    out.Byte(5); // 32-bit pixels
    out.U16(static_cast<uint32>(bitmap.width));
    out.U16(static_cast<uint32>(bitmap.height));
    // packedSize goes in as the room available, the worst case for this input, and comes back as
    // the length used, to which the string is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(bitmap.argb.data()), static_cast<uLong>(size), Z_BEST_COMPRESSION)
        != Z_OK)
        return {kDefineBitsLossless2, std::string()};
    packed.resize(packedSize);
    return {kDefineBitsLossless2, out.Bytes() + packed};
}
} // namespace

std::string WriteSwf(const SwfMovie& movie)
{
    std::string tags;
    {
        BitWriter attributes;
        attributes.U32(0);
        Tag(tags, kFileAttributes, attributes.Bytes());
        BitWriter background;
        Colour(background, RGBColour{1, 1, 1});
        Tag(tags, kSetBackgroundColor, background.Bytes());
    }
    uint16 nextId = 1;
    // Each bitmap is defined once, before the first frame that fills with it (0: unwritable).
    std::vector<uint16> bitmapIds(movie.bitmaps.size(), 0);
    // Kept apart from the id so that a bitmap that failed is not compressed again for each shape
    // using it.
    std::vector<bool> bitmapTried(movie.bitmaps.size(), false);
    for (const SwfFrame& frame : movie.frames) {
        const std::size_t count = frame.shapes.size();
        std::vector<uint16> bitmapOf(count, 0);
        std::vector<bool> drawn(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            const SwfShape& shape = frame.shapes[i];
            drawn[i] = shape.bitmap < 0;
            const auto index = static_cast<std::size_t>(shape.bitmap);
            if (shape.bitmap < 0 || index >= movie.bitmaps.size())
                continue;
            // Ids stop short of 0xFFFF. A bitmap met after that keeps id 0, and its shapes are not
            // drawn.
            if (!bitmapTried[index] && nextId < 0xFFFF) {
                bitmapTried[index] = true;
                auto [code, body] = DefineBitmap(nextId, movie.bitmaps[index]);
                if (!body.empty()) {
                    Tag(tags, code, body);
                    // The id is used up only on success, so a failed bitmap leaves no gap.
                    bitmapIds[index] = nextId++;
                }
            }
            bitmapOf[i] = bitmapIds[index];
            drawn[i] = bitmapOf[i] != 0;
        }
        // Depths from 1 in drawing order; a mask clips up to the depth of the last shape it covers.
        std::vector<uint16> depthOf(count, 0);
        uint16 depth = 0;
        for (std::size_t i = 0; i < count && depth < 0xFFFE; ++i)
            if (drawn[i])
                depthOf[i] = ++depth;
        std::vector<uint16> placed;
        for (std::size_t i = 0; i < count; ++i) {
            const SwfShape& shape = frame.shapes[i];
            if (depthOf[i] == 0 || nextId == 0xFFFF)
                continue; // not drawn, or past the file's limit of characters and depths
            uint16 clipDepth = 0;
            // The window is cut at the end of the frame. A mask at depth 1 with clips 2 over
            // shapes at depths 2 and 3 gets clip depth 3; undrawn shapes have depth 0 and do not
            // count.
            for (std::size_t j = i + 1; j < count && j <= i + static_cast<std::size_t>(std::max(shape.clips, 0)); ++j)
                clipDepth = std::max(clipDepth, depthOf[j]);
            // Without a clip depth the mask would be placed as an ordinary shape and show up, so
            // it is left out.
            if (shape.clips > 0 && clipDepth == 0)
                continue; // a mask over nothing
            const uint16 id = nextId++;
            Tag(tags, kDefineShape, DefineShape(id, shape, bitmapOf[i]));
            BitWriter place;
            place.Byte(clipDepth != 0 ? 0x46 : 0x06); // has a matrix, has a character, (has a clip depth)
            place.U16(depthOf[i]);
            place.U16(id);
            // Identity, since the shape's points are already in frame coordinates.
            Matrix(place, PMMatrix());
            if (clipDepth != 0)
                place.U16(clipDepth);
            Tag(tags, kPlaceObject2, place.Bytes());
            placed.push_back(depthOf[i]);
        }
        Tag(tags, kShowFrame, "");
        // Objects stay on the display list from frame to frame. Removing them after the frame is
        // shown lets the next one number its depths from 1 again.
        for (uint16 d : placed) {
            BitWriter remove;
            remove.U16(d);
            Tag(tags, kRemoveObject2, remove.Bytes());
        }
    }
    Tag(tags, kEnd, "");

    BitWriter header;
    Rect(header, 0, Twips(movie.width), 0, Twips(movie.height));
    // Keeps the 8.8 value between 1 and 65280, so it fits 16 bits and is never zero. A rate of 20
    // gives 5120; infinity and NaN fall back to 20.
    const double rate = std::isfinite(movie.frameRate) ? std::clamp(movie.frameRate, 1.0 / 256, 255.0) : 20.0;
    header.U16(static_cast<uint32>(std::lround(rate * 256))); // 8.8 fixed point
    header.U16(static_cast<uint32>(std::min<std::size_t>(movie.frames.size(), 0xFFFF)));
    std::string body = header.Bytes() + tags;
    BitWriter file;
    for (char c : std::string("FWS"))
        file.Byte(static_cast<uint8>(c));
    file.Byte(10); // version
    // The length covers the whole file, including the 8 bytes of signature, version and this
    // field.
    file.U32(static_cast<uint32>(8 + body.size()));
    return file.Bytes() + body;
}

} // namespace kx
