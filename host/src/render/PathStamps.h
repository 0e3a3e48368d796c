#pragma once
// Filled paths in PDF output with their repeated shapes written once (host internal).
//
// A filled path falls into shapes: its polygons that overlap one another by their bounds (a
// glyph's outline with its holes, a bar). A shape of some points that one file fills again, the
// same to a millionth of a point in the same colour and fill rule, is painted from a form made
// of it (a recording surface, which cairo stores once in the PDF and places with a move) instead
// of with every point again: a catalogue's barcodes carry their digits as outlines, the same
// few shapes thousands of times. Shapes do not overlap, so filling them apart fills the same
// area; a shape met once is filled with the rest of its path.

#include "PMPoint.h"

#include <cairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kx
{

class PathStamps
{
public:
    PathStamps() = default;
    ~PathStamps();
    PathStamps(const PathStamps&) = delete;
    PathStamps& operator=(const PathStamps&) = delete;

    // Fills the polygons (closed, in the context's user space) with the colour and fill rule.
    void Fill(cairo_t* cairo, const std::vector<std::vector<PMPoint>>& polygons,
              cairo_fill_rule_t rule, double red, double green, double blue);

    // The groups of overlapping polygons of `polygons`, each as indexes in the polygons' order,
    // in the order of their first polygon.
    static std::vector<std::vector<std::size_t>>
    Shapes(const std::vector<std::vector<PMPoint>>& polygons);

private:
    struct Shape
    {
        std::vector<std::int64_t> key; // rule, colour, counts and points to a millionth
        std::vector<std::vector<PMPoint>> polygons; // from the first point of the first polygon
        cairo_surface_t* form = nullptr;            // made when the shape comes again
    };
    // The shape of these polygons (nullptr when it is too small or large, or too many are known),
    // added when new; `placeAt` receives its first point.
    Shape* Find(const std::vector<std::vector<PMPoint>>& polygons,
                const std::vector<std::size_t>& group, cairo_fill_rule_t rule,
                const std::int64_t colour[3], PMPoint& placeAt);
    static cairo_surface_t* MakeForm(const Shape& shape, cairo_fill_rule_t rule, double red,
                                     double green, double blue);

    std::unordered_map<std::uint64_t, std::vector<Shape>> m_shapes;
    std::size_t m_count = 0;
    std::size_t m_keptPoints = 0;
};

} // namespace kx
