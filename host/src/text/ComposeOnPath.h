#pragma once
// Text on a path, glyph by glyph (host internal). The story is composed as one straight line as
// long as the path (ComposeEngine.h, with the same Pango shaping as frames); each cluster of that
// line is then set on the path at the distance where it stands on the straight line, turned to
// the path's direction there:
//
//   const FlatPath path(points, closed);           // the item's path, in its inner space
//   for (const PathGlyph& glyph : PlaceLineOnPath(line, path)) {
//       cairo_save(cr);
//       cairo_translate(cr, glyph.x, glyph.y);
//       cairo_rotate(cr, glyph.angle);
//       ... draw the cluster with its baseline on the x axis from 0 to glyph.advance ...
//       cairo_restore(cr);
//   }
//
// The page item's path is a polyline (curves are stored flattened); a closed path runs back to
// its first point. Text that the line does not show (beyond the path's length) is overset.

#include "BaseTypes.h"
#include "PMMatrix.h"
#include "PMPoint.h"
#include "UIDRef.h"
#include "text/ComposeLines.h"

#include <vector>

namespace kx {

// A polyline measured by length along it.
class FlatPath {
public:
    FlatPath() = default;
    // Points that are not finite are left out; `closed` adds the way back to the first point.
    FlatPath(const std::vector<PMPoint>& points, bool closed);

    double Length() const { return m_lengths.empty() ? 0 : m_lengths.back(); }
    // The point at `distance` from the start along the path (held within the path).
    PMPoint PointAt(double distance) const;
    // The direction of the path at `distance`, in radians from the x axis towards the y axis.
    double AngleAt(double distance) const;

private:
    std::size_t SegmentAt(double distance) const;

    std::vector<PMPoint> m_points;
    std::vector<double> m_lengths; // distance from the start to each point
};

// One cluster (one or more glyphs shaped together) set on the path. Coordinates are those of
// the path's item (its inner space).
struct PathGlyph {
    int32 index = 0;     // the story index of the cluster's first character
    int32 span = 1;      // characters of the cluster
    double x = 0;        // the cluster's origin (baseline start), on the path
    double y = 0;
    double angle = 0;    // the baseline's direction: radians from the x axis towards the y axis
    double advance = 0;  // the cluster's advance, along the baseline
    double lineX = 0;    // where the cluster stands on the straight line (distance along the path)
    // The cluster's glyphs in the line's layout (borrowed from the line's layout): glyphs
    // [firstGlyph, firstGlyph + glyphCount) of `run`.
    const PangoGlyphItem* run = nullptr;
    int32 firstGlyph = 0;
    int32 glyphCount = 0;
};

// Sets the clusters of `line` on `path`, in the line's visual order. A cluster's origin stands
// at its distance on the straight line, its baseline runs to the point one advance further on.
// Clusters that would run past the path's end are left out.
std::vector<PathGlyph> PlaceLineOnPath(const ComposedLine& line, const FlatPath& path);

// The glyph matrix of `glyph` for text adornments: maps the glyph's own space (x from its
// origin along its baseline, y as on the straight line, whose baseline is at `baseline`) onto the
// path, less `runX` across (the adornment adds its run's x position): (0, baseline) goes to the
// glyph's origin, (advance, baseline) to the end of its baseline on the path.
PMMatrix PathGlyphMatrix(const PathGlyph& glyph, double baseline, double runX);

// The clusters of the text on the path of `item` (a page item carrying text on its path, or the
// text-on-path object itself), composed and set on the item's path; empty without text on a path.
std::vector<PathGlyph> GlyphsOnPathOf(const UIDRef& item);

} // namespace kx
