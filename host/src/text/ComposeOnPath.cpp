/*
 * Sets one composed straight line of text on a polyline. A FlatPath turns points into a table of
 * running lengths, so a distance can be looked up as a point or a direction. PlaceLineOnPath walks
 * the Pango runs of the line with a pen that counts distance from the line's left edge, and asks
 * the path where each cluster's two ends fall. PathGlyphMatrix later turns such a placed cluster
 * into a matrix for drawing around it.
 */
#include "text/ComposeOnPath.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

bool Finite(const PMPoint& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y());
}

// Story units from the line's first byte to each byte of the line's text (one more for its
// end). The layout's text has one character per story character, a pair of units taking one
// four-byte character.
std::vector<int32> UnitOfLineByte(const ComposedLine& line)
{
    const PangoLayoutLine* pangoLine = line.PangoLine();
    const char* text = pango_layout_get_text(line.layout->Layout());
    const int32 start = pangoLine->start_index;
    const int32 length = std::max(pangoLine->length, 0);
    std::vector<int32> units(static_cast<std::size_t>(length) + 1, 0);
    int32 count = 0, characterUnits = 0;
    for (int32 i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[start + i]);
        if ((byte & 0xC0) != 0x80) { // a character starts here
            // The units of a character are added only when the next one starts, so all its bytes
            // map to its first unit. For a two-byte character, a four-byte one and "a", the bytes
            // give 0 0 1 1 1 1 3, and the end entry 4.
            count += characterUnits;
            characterUnits = byte >= 0xF0 ? 2 : 1;
        }
        units[static_cast<std::size_t>(i)] = count;
    }
    units.back() = count + characterUnits;
    return units;
}

} // namespace

FlatPath::FlatPath(const std::vector<PMPoint>& points, bool closed)
{
    for (const PMPoint& point : points)
        if (Finite(point))
            m_points.push_back(point);
    // With two points the way back would only retrace the one segment, so such a path stays open.
    if (closed && m_points.size() > 2)
        m_points.push_back(m_points.front());
    double length = 0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (i > 0)
            length += std::hypot(m_points[i].X() - m_points[i - 1].X(), m_points[i].Y() - m_points[i - 1].Y());
        // One entry per point, never decreasing: the binary search in SegmentAt relies on both.
        m_lengths.push_back(length);
    }
    // Huge coordinates can overflow the sum. The path then becomes empty with length 0, and
    // PlaceLineOnPath sets nothing on it.
    if (!std::isfinite(length)) {
        m_points.clear();
        m_lengths.clear();
    }
}

// Needs at least two points, which both callers check first. With lengths 0, 5, 5, 11 the distance
// 5 gives the segment from 5 to 11, and 11 or more is clamped to that last segment.
std::size_t FlatPath::SegmentAt(double distance) const
{
    // The segment [i, i + 1] holding the distance; a segment of no length is passed over.
    const auto after = std::upper_bound(m_lengths.begin(), m_lengths.end(), distance);
    std::size_t end = static_cast<std::size_t>(after - m_lengths.begin());
    end = std::clamp<std::size_t>(end, 1, m_points.size() - 1);
    // Matters for a distance before the start when the path begins with repeated points: the clamp
    // then lands on a segment without direction.
    while (end + 1 < m_points.size() && m_lengths[end] - m_lengths[end - 1] <= 0)
        ++end;
    return end - 1;
}

PMPoint FlatPath::PointAt(double distance) const
{
    if (m_points.empty())
        return PMPoint();
    if (m_points.size() == 1)
        return m_points.front();
    const std::size_t i = SegmentAt(distance);
    const double segment = m_lengths[i + 1] - m_lengths[i];
    // The clamp holds distances outside the path at its first or last point.
    const double t = segment > 0 ? std::clamp((distance - m_lengths[i]) / segment, 0.0, 1.0) : 0;
    return PMPoint(m_points[i].X() + t * (m_points[i + 1].X() - m_points[i].X()),
        m_points[i].Y() + t * (m_points[i + 1].Y() - m_points[i].Y()));
}

double FlatPath::AngleAt(double distance) const
{
    if (m_points.size() < 2)
        return 0;
    const std::size_t i = SegmentAt(distance);
    return std::atan2(m_points[i + 1].Y() - m_points[i].Y(), m_points[i + 1].X() - m_points[i].X());
}

std::vector<PathGlyph> PlaceLineOnPath(const ComposedLine& line, const FlatPath& path)
{
    std::vector<PathGlyph> placed;
    // A length above 0 also means the path has at least two points.
    if (line.layout == nullptr || path.Length() <= 0)
        return placed;
    const PangoLayoutLine* pangoLine = line.PangoLine();
    const std::vector<int32> unitOfByte = UnitOfLineByte(line);
    const auto storyIndex = [&](int32 byte) {
        const std::size_t offset = static_cast<std::size_t>(
            std::clamp<int32>(byte - pangoLine->start_index, 0, static_cast<int32>(unitOfByte.size()) - 1));
        return line.textStart + unitOfByte[offset];
    };
    // Rounding may put the last cluster a hair past the end; it still counts as fitting. A path of
    // 500 allows 0.0005, and PointAt pulls the overshoot back.
    const double tolerance = 1e-6 * std::max(1.0, path.Length());
    double pen = line.originX;
    for (GSList* node = pangoLine->runs; node != nullptr; node = node->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(node->data);
        const PangoGlyphString* glyphs = run->glyphs;
        const bool rightToLeft = (run->item->analysis.level % 2) != 0;
        pen += static_cast<double>(run->start_x_offset) / PANGO_SCALE;
        for (int i = 0; i < glyphs->num_glyphs;) {
            int n = i + 1;
            double advance = static_cast<double>(glyphs->glyphs[i].geometry.width) / PANGO_SCALE;
            while (n < glyphs->num_glyphs && glyphs->log_clusters[n] == glyphs->log_clusters[i])
                advance += static_cast<double>(glyphs->glyphs[n++].geometry.width) / PANGO_SCALE;
            // The cluster's characters run to the next cluster in the text's order.
            const int32 startByte = run->item->offset + glyphs->log_clusters[i];
            // Glyphs stand in visual order, so in a right-to-left run the cluster that follows in
            // the text is the previous one here. With clusters at 4, 2, 0 in a run of 6 bytes, the
            // middle one covers bytes 2 to 4 and the first one 4 to 6.
            int32 endByte = run->item->offset + run->item->length;
            if (!rightToLeft && n < glyphs->num_glyphs)
                endByte = run->item->offset + glyphs->log_clusters[n];
            else if (rightToLeft && i > 0)
                endByte = run->item->offset + glyphs->log_clusters[i - 1];
            if (pen >= -tolerance && pen + advance <= path.Length() + tolerance) {
                PathGlyph glyph;
                glyph.index = storyIndex(startByte);
                glyph.span = std::max(storyIndex(endByte) - glyph.index, 1);
                const PMPoint origin = path.PointAt(pen);
                const PMPoint end = path.PointAt(pen + advance);
                glyph.x = origin.X();
                glyph.y = origin.Y();
                // Along the chord the cluster spans, so both ends of its baseline lie on the path.
                glyph.angle = std::hypot(end.X() - origin.X(), end.Y() - origin.Y()) > 1e-9
                    ? std::atan2(end.Y() - origin.Y(), end.X() - origin.X())
                    : path.AngleAt(pen);
                glyph.advance = advance;
                glyph.lineX = pen;
                glyph.run = run;
                glyph.firstGlyph = i;
                glyph.glyphCount = n - i;
                placed.push_back(glyph);
            }
            // The pen moves on for a cluster left out too, so later ones keep their distance.
            pen += advance;
            i = n;
        }
        pen += static_cast<double>(run->end_x_offset) / PANGO_SCALE;
    }
    return placed;
}

PMMatrix PathGlyphMatrix(const PathGlyph& glyph, double baseline, double runX)
{
    // (u, y) -> origin + R (u, y - baseline) - (runX, 0), R the turn by the glyph's angle.
    const double c = std::cos(glyph.angle), s = std::sin(glyph.angle);
    // For a quarter turn (c 0, s 1), origin (100, 50), baseline 10 and runX 5 the shift is (105,
    // 50). The point (0, 10) then maps to (95, 50), and adding runX gives the origin back.
    return PMMatrix(c, s, -s, c, glyph.x + s * baseline - runX, glyph.y - c * baseline);
}

} // namespace kx
