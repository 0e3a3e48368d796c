#include "render/SwfWriter.h"

#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "render/PageRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kx {

namespace {

constexpr int kTwipsPerPixel = 20;

// Tag codes of the SWF file format.
enum SwfTag : uint16 {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kSetBackgroundColor = 9,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kFileAttributes = 69,
};

// Bits written most significant first, as SWF packs RECT, MATRIX and shape records.
class BitWriter {
public:
    void Unsigned(uint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_current = static_cast<uint8>((m_current << 1) | ((value >> i) & 1));
            if (++m_used == 8)
                Flush();
        }
    }
    void Signed(int32 value, int bits) { Unsigned(static_cast<uint32>(value), bits); }
    void Align()
    {
        if (m_used > 0) {
            m_current = static_cast<uint8>(m_current << (8 - m_used));
            Flush();
        }
    }
    void Byte(uint8 value)
    {
        Align();
        m_bytes.push_back(static_cast<char>(value));
    }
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
    while (value < -(1 << (bits - 1)) || value >= (1 << (bits - 1)))
        ++bits;
    return bits;
}

void Rect(BitWriter& out, int32 xMin, int32 xMax, int32 yMin, int32 yMax)
{
    const int bits = std::max({SignedBits(xMin), SignedBits(xMax), SignedBits(yMin), SignedBits(yMax)});
    out.Unsigned(static_cast<uint32>(bits), 5);
    for (int32 v : {xMin, xMax, yMin, yMax})
        out.Signed(v, bits);
    out.Align();
}

void Colour(BitWriter& out, const RGBColour& c)
{
    for (double v : {c.red, c.green, c.blue})
        out.Byte(static_cast<uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)));
}

void Tag(std::string& file, uint16 code, const std::string& body)
{
    BitWriter header;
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
    return static_cast<int32>(std::clamp(t, -1.0e9, 1.0e9));
}

std::string DefineShape(uint16 id, const SwfShape& shape)
{
    int32 xMin = INT32_MAX, xMax = INT32_MIN, yMin = INT32_MAX, yMax = INT32_MIN;
    for (const auto& path : shape.paths)
        for (const PMPoint& p : path) {
            xMin = std::min(xMin, Twips(p.X())), xMax = std::max(xMax, Twips(p.X()));
            yMin = std::min(yMin, Twips(p.Y())), yMax = std::max(yMax, Twips(p.Y()));
        }
    const int32 halfLine = shape.line ? Twips(shape.lineWidth / 2) : 0;
    BitWriter out;
    out.U16(id);
    Rect(out, xMin - halfLine, xMax + halfLine, yMin - halfLine, yMax + halfLine);
    out.Byte(shape.fill ? 1 : 0); // fill styles
    if (shape.fill) {
        out.Byte(0x00); // solid fill
        Colour(out, *shape.fill);
    }
    out.Byte(shape.line ? 1 : 0); // line styles
    if (shape.line) {
        out.U16(static_cast<uint32>(std::clamp(Twips(shape.lineWidth), 0, 0xFFFF)));
        Colour(out, *shape.line);
    }
    const int fillBits = shape.fill ? 1 : 0, lineBits = shape.line ? 1 : 0;
    out.Unsigned(static_cast<uint32>(fillBits), 4);
    out.Unsigned(static_cast<uint32>(lineBits), 4);
    bool first = true;
    for (const auto& path : shape.paths) {
        if (path.size() < 2)
            continue;
        // Style change: move to the path's start, selecting the styles on the first path.
        const int32 x0 = Twips(path[0].X()), y0 = Twips(path[0].Y());
        out.Unsigned(0, 1);                                     // not an edge
        out.Unsigned(0, 1);                                     // no new styles
        out.Unsigned(first && lineBits ? 1 : 0, 1);             // line style
        out.Unsigned(0, 1);                                     // fill style 1
        out.Unsigned(first && fillBits ? 1 : 0, 1);             // fill style 0
        out.Unsigned(1, 1);                                     // move to
        const int moveBits = std::max(SignedBits(x0), SignedBits(y0));
        out.Unsigned(static_cast<uint32>(moveBits), 5);
        out.Signed(x0, moveBits);
        out.Signed(y0, moveBits);
        if (first && fillBits)
            out.Unsigned(1, fillBits);
        if (first && lineBits)
            out.Unsigned(1, lineBits);
        first = false;
        int32 x = x0, y = y0;
        for (std::size_t i = 1; i <= path.size(); ++i) {
            const PMPoint& p = path[i % path.size()]; // back to the start closes the path
            const int32 dx = Twips(p.X()) - x, dy = Twips(p.Y()) - y;
            if (dx == 0 && dy == 0)
                continue;
            const int bits = std::max({SignedBits(dx), SignedBits(dy), 2});
            out.Unsigned(1, 1); // edge
            out.Unsigned(1, 1); // straight
            out.Unsigned(static_cast<uint32>(bits - 2), 4);
            out.Unsigned(1, 1); // general line: both deltas
            out.Signed(dx, bits);
            out.Signed(dy, bits);
            x += dx, y += dy;
        }
    }
    out.Unsigned(0, 6); // end of shape
    return out.Bytes();
}

void CollectShapes(const UIDRef& item, const PMMatrix& pasteboardToFrame, std::vector<SwfShape>& shapes)
{
    IDataBase* dataBase = item.GetDataBase();
    const ClassID itemClass = dataBase->GetClass(item.GetUID());
    if (itemClass == kGuideItemBoss || itemClass == kMultiColumnItemBoss)
        return;
    InterfacePtr<IPathGeometry> path(item, UseDefaultIID());
    InterfacePtr<IGraphicStyleDescriptor> style(item, UseDefaultIID());
    if (path != nullptr && style != nullptr) {
        const PMMatrix toFrame = InnerToPasteboardMatrix(path) * pasteboardToFrame;
        SwfShape shape;
        shape.fill = SwatchColour(dataBase, style->GetFillSwatch());
        if (style->GetStrokeWeight() > 0)
            shape.line = SwatchColour(dataBase, style->GetStrokeSwatch());
        const PMPoint unit = toFrame.TransformDistance(PMPoint(1, 0));
        shape.lineWidth = style->GetStrokeWeight() * std::hypot(unit.X(), unit.Y());
        for (int32 i = 0; i < path->GetNumPaths(); ++i) {
            std::vector<PMPoint> points = path->GetPath(i);
            for (PMPoint& p : points)
                p = toFrame.TransformPoint(p);
            shape.paths.push_back(std::move(points));
        }
        if ((shape.fill || shape.line) && !shape.paths.empty())
            shapes.push_back(std::move(shape));
    }
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    for (int32 i = 0; node != nullptr && i < node->GetChildCount(); ++i)
        CollectShapes(UIDRef(dataBase, node->GetChildUID(i)), pasteboardToFrame, shapes);
}

} // namespace

std::string WriteSwf(int32 width, int32 height, double frameRate, const std::vector<SwfFrame>& frames)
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
    for (const SwfFrame& frame : frames) {
        uint16 depth = 1;
        for (const SwfShape& shape : frame.shapes) {
            const uint16 id = nextId++;
            Tag(tags, kDefineShape, DefineShape(id, shape));
            BitWriter place;
            place.Byte(0x06); // has a matrix, has a character
            place.U16(depth++);
            place.U16(id);
            place.Unsigned(0, 1); // no scale
            place.Unsigned(0, 1); // no rotation
            place.Unsigned(0, 5); // no translation bits
            Tag(tags, kPlaceObject2, place.Bytes());
        }
        Tag(tags, kShowFrame, "");
        for (uint16 d = 1; d < depth; ++d) {
            BitWriter remove;
            remove.U16(d);
            Tag(tags, kRemoveObject2, remove.Bytes());
        }
    }
    Tag(tags, kEnd, "");

    BitWriter header;
    Rect(header, 0, Twips(width), 0, Twips(height));
    const double rate = std::clamp(frameRate, 1.0 / 256, 255.0);
    header.U16(static_cast<uint32>(std::lround(rate * 256))); // 8.8 fixed point
    header.U16(static_cast<uint32>(std::min<std::size_t>(frames.size(), 0xFFFF)));
    std::string body = header.Bytes() + tags;
    BitWriter file;
    for (char c : std::string("FWS"))
        file.Byte(static_cast<uint8>(c));
    file.Byte(10); // version
    file.U32(static_cast<uint32>(8 + body.size()));
    return file.Bytes() + body;
}

SwfFrame PageFrame(const UIDRef& page, double scale, int32 width, int32 height)
{
    SwfFrame frame;
    const PMRect bounds = PageBoundsOnPasteboard(page);
    InterfacePtr<IHierarchy> node(page, UseDefaultIID());
    InterfacePtr<ISpread> spread(page.GetDataBase(), node != nullptr ? node->GetSpreadUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IHierarchy> spreadNode(spread, UseDefaultIID());
    if (spread == nullptr || spreadNode == nullptr || bounds.Width() <= 0)
        return frame;
    // Pasteboard to frame: the page's corner to the origin, scaled, centred in the frame.
    PMMatrix toFrame;
    toFrame.Translate(-bounds.Left(), -bounds.Top());
    toFrame.Scale(scale, scale);
    toFrame.Translate((width - bounds.Width() * scale) / 2, (height - bounds.Height() * scale) / 2);
    InterfacePtr<IHierarchy> pagesLayer(spread->QueryPagesLayer());
    for (int32 layer = 0; layer < spreadNode->GetChildCount(); ++layer) {
        const UID layerUID = spreadNode->GetChildUID(layer);
        if (layerUID == ::GetUID(pagesLayer))
            continue;
        InterfacePtr<IHierarchy> layerNode(page.GetDataBase(), layerUID, UseDefaultIID());
        for (int32 i = 0; layerNode != nullptr && i < layerNode->GetChildCount(); ++i) {
            const UIDRef item(page.GetDataBase(), layerNode->GetChildUID(i));
            InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
            if (geometry == nullptr)
                continue;
            // Only the items on this page.
            const PMRect itemBounds = PasteboardBounds(geometry);
            if (itemBounds.Right() < bounds.Left() || itemBounds.Left() > bounds.Right()
                || itemBounds.Bottom() < bounds.Top() || itemBounds.Top() > bounds.Bottom())
                continue;
            CollectShapes(item, toFrame, frame.shapes);
        }
    }
    return frame;
}

} // namespace kx
