/*
 * Fills polygons, replacing shapes that repeat within a file by recorded forms. Fill splits a path
 * into groups of polygons whose bounds meet, and looks up each group by its outline, fill rule and
 * colour. A group met for the first time is remembered and filled as a path; from the second time
 * on it is painted from a form, recorded once and moved into place. The remembered shapes last as
 * long as the object, so one object has to serve all pages that are to share them.
 */
#include "render/PathStamps.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kx
{

namespace
{

// Shapes with fewer points cost less to write than to place; larger ones are not kept.
constexpr std::size_t kFewestPoints = 12;
constexpr std::size_t kMostPoints = 4096;
// Paths with fewer points, or more polygons, are filled as they are (telling shapes apart
// compares each polygon with those beside it).
constexpr std::size_t kFewestPathPoints = 64;
constexpr std::size_t kMostPathPolygons = 2000;
// Shapes, and points of shapes, kept for one file.
constexpr std::size_t kMostShapes = 8192;
// This limit counts the points of all shapes together; nothing is dropped to make room.
constexpr std::size_t kMostKeptPoints = std::size_t(1) << 20;
// Points are compared to a millionth of a point, within a shape of at most this size.
constexpr double kQuantum = 1e6;
// Scaled by kQuantum the largest offset is 1e15, which fits a 64-bit integer and is still exact in
// a double.
constexpr double kLargestOffset = 1e9;

struct Bounds
{
    double left, top, right, bottom;
};

// The polygon must have at least one point; callers leave out empty ones.
Bounds BoundsOf(const std::vector<PMPoint>& polygon)
{
    Bounds b{polygon[0].X(), polygon[0].Y(), polygon[0].X(), polygon[0].Y()};
    for (const PMPoint& p : polygon)
    {
        b.left = std::min(b.left, double(p.X()));
        b.right = std::max(b.right, double(p.X()));
        b.top = std::min(b.top, double(p.Y()));
        b.bottom = std::max(b.bottom, double(p.Y()));
    }
    return b;
}

// Finds the representative of a set and shortens the chain on the way by pointing entries at their
// grandparent. With 3 -> 2 -> 1 -> 0, a call for 3 makes 3 point at 1 and returns 0.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

// Different keys may share a hash, so Find compares the whole key before it accepts a shape.
std::uint64_t Hash(const std::vector<std::int64_t>& values)
{
    // FNV-1a a value at a time, each folded back into the low bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::int64_t value : values)
    {
        hash = (hash ^ std::uint64_t(value)) * 1099511628211ull;
        hash ^= hash >> 29;
    }
    return hash;
}

void AddPolygon(cairo_t* cairo, const std::vector<PMPoint>& polygon, PMPoint from = PMPoint())
{
    cairo_move_to(cairo, polygon[0].X() - from.X(), polygon[0].Y() - from.Y());
    for (std::size_t n = 1; n < polygon.size(); ++n)
        cairo_line_to(cairo, polygon[n].X() - from.X(), polygon[n].Y() - from.Y());
    cairo_close_path(cairo);
}

} // namespace

// Drops only this object's reference to each form; cairo counts references, so a surface still in
// use elsewhere lives on.
PathStamps::~PathStamps()
{
    for (auto& [hash, shapes] : m_shapes)
        for (Shape& shape : shapes)
            if (shape.form != nullptr)
                cairo_surface_destroy(shape.form);
}

// Groups polygons whose bounds overlap or touch, directly or through others. Outlines and their
// holes stay together this way, which the fill rule needs. With equal heights and spans of 0-10,
// 8-20 and 15-30, the second joins the first and the third joins the second: one group, though the
// first and third are apart.
std::vector<std::vector<std::size_t>>
PathStamps::Shapes(const std::vector<std::vector<PMPoint>>& polygons)
{
    const std::size_t n = polygons.size();
    std::vector<Bounds> bounds(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!polygons[i].empty())
            bounds[i] = BoundsOf(polygons[i]);
    // Left to right: each polygon meets those still open at its left edge.
    std::vector<std::size_t> byLeft(n), parent(n), open;
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::iota(parent.begin(), parent.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(),
              [&](std::size_t a, std::size_t b) { return bounds[a].left < bounds[b].left; });
    for (std::size_t i : byLeft)
    {
        if (polygons[i].empty())
            continue;
        // Left edges only grow along the sweep, so a polygon that ends before this one cannot meet
        // a later one either.
        std::erase_if(open, [&](std::size_t j) { return bounds[j].right < bounds[i].left; });
        for (std::size_t j : open)
            if (bounds[j].top <= bounds[i].bottom && bounds[i].top <= bounds[j].bottom)
                parent[Root(parent, j)] = Root(parent, i);
        open.push_back(i);
    }
    std::vector<std::vector<std::size_t>> shapes;
    // The value n marks a root that has no shape yet, as shape numbers are smaller than n.
    std::vector<std::size_t> shapeOfRoot(n, n);
    // Going by index rather than by left edge keeps the polygons of a group in path order, on
    // which the key depends.
    for (std::size_t i = 0; i < n; ++i)
    {
        if (polygons[i].empty())
            continue;
        const std::size_t root = Root(parent, i);
        if (shapeOfRoot[root] == n)
        {
            shapeOfRoot[root] = shapes.size();
            shapes.emplace_back();
        }
        shapes[shapeOfRoot[root]].push_back(i);
    }
    return shapes;
}

// Returns a shape only if it was met before; a new one is stored and nullptr returned. Use the
// pointer before the next call, since storing another shape can move those in the same bucket. The
// group must not be empty.
PathStamps::Shape* PathStamps::Find(const std::vector<std::vector<PMPoint>>& polygons,
                                    const std::vector<std::size_t>& group, cairo_fill_rule_t rule,
                                    const std::int64_t colour[3], PMPoint& placeAt)
{
    std::size_t points = 0;
    for (std::size_t i : group)
        points += polygons[i].size();
    if (points < kFewestPoints || points > kMostPoints)
        return nullptr;
    placeAt = polygons[group.front()].front();
    std::vector<std::int64_t> key{std::int64_t(rule), colour[0], colour[1], colour[2]};
    key.reserve(key.size() + group.size() + 2 * points);
    for (std::size_t i : group)
    {
        // The point count marks where a polygon ends: without it, polygons of 5 and 7 points could
        // give the same key as two of 6.
        key.push_back(std::int64_t(polygons[i].size()));
        for (const PMPoint& p : polygons[i])
        {
            const double dx = p.X() - placeAt.X(), dy = p.Y() - placeAt.Y();
            // Beyond any page (or not a number): left as it is.
            if (!(std::abs(dx) < kLargestOffset && std::abs(dy) < kLargestOffset))
                return nullptr;
            // Offsets of 0.1 and 0.10000000001 both become 100000, so rounding noise from
            // different positions does not split a shape in two.
            key.push_back(std::llround(dx * kQuantum));
            key.push_back(std::llround(dy * kQuantum));
        }
    }
    const std::uint64_t hash = Hash(key);
    if (const auto found = m_shapes.find(hash); found != m_shapes.end())
        for (Shape& shape : found->second)
            if (shape.key == key)
                return &shape;
    // Comes after the lookup, so shapes already kept are still found once the limits are reached.
    if (m_count >= kMostShapes || m_keptPoints + points > kMostKeptPoints)
        return nullptr;
    Shape shape;
    shape.key = std::move(key);
    for (std::size_t i : group)
    {
        std::vector<PMPoint> moved = polygons[i];
        // Stored relative to the first point, which becomes (0, 0); the form can then be placed by
        // moving its origin to placeAt.
        for (PMPoint& p : moved)
            p -= placeAt;
        shape.polygons.push_back(std::move(moved));
    }
    m_shapes[hash].push_back(std::move(shape));
    ++m_count;
    m_keptPoints += points;
    return nullptr; // met for the first time: filled with its path
}

cairo_surface_t* PathStamps::MakeForm(const Shape& shape, cairo_fill_rule_t rule, double red,
                                      double green, double blue)
{
    Bounds bounds = BoundsOf(shape.polygons.front());
    for (const auto& polygon : shape.polygons)
    {
        const Bounds b = BoundsOf(polygon);
        bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top),
                  std::max(bounds.right, b.right), std::max(bounds.bottom, b.bottom)};
    }
    // Whole units around the shape: nothing of it is cut off.
    const cairo_rectangle_t extents{std::floor(bounds.left) - 1, std::floor(bounds.top) - 1,
                                    std::ceil(bounds.right) - std::floor(bounds.left) + 2,
                                    std::ceil(bounds.bottom) - std::floor(bounds.top) + 2};
    cairo_surface_t* form = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cairo = cairo_create(form);
    for (const auto& polygon : shape.polygons)
        AddPolygon(cairo, polygon);
    cairo_set_fill_rule(cairo, rule);
    cairo_set_source_rgb(cairo, red, green, blue);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    if (cairo_surface_status(form) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(form);
        return nullptr;
    }
    return form;
}

// Draws under the caller's matrix, so forms are scaled and turned like the path would be. Groups
// that get no form stay unmarked in `placed` and go into one common path.
void PathStamps::Fill(cairo_t* cairo, const std::vector<std::vector<PMPoint>>& polygons,
                      cairo_fill_rule_t rule, double red, double green, double blue)
{
    std::size_t points = 0;
    for (const auto& polygon : polygons)
        points += polygon.size();
    std::vector<bool> placed(polygons.size(), false);
    std::vector<std::pair<cairo_surface_t*, PMPoint>> forms;
    if (points >= kFewestPathPoints && polygons.size() <= kMostPathPolygons)
    {
        const std::int64_t colour[3] = {std::llround(red * kQuantum),
                                        std::llround(green * kQuantum),
                                        std::llround(blue * kQuantum)};
        for (const std::vector<std::size_t>& group : Shapes(polygons))
        {
            PMPoint at;
            Shape* shape = Find(polygons, group, rule, colour, at);
            if (shape == nullptr)
                continue;
            if (shape->form == nullptr)
                shape->form = MakeForm(*shape, rule, red, green, blue);
            if (shape->form == nullptr)
                continue;
            // The surface pointer is copied, so it stays valid even if a later Find moves the
            // Shape that owns it.
            forms.emplace_back(shape->form, at);
            for (std::size_t i : group)
                placed[i] = true;
        }
    }
    cairo_new_path(cairo);
    bool anyPath = false;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (!placed[i] && !polygons[i].empty())
        {
            AddPolygon(cairo, polygons[i]);
            anyPath = true;
        }
    if (anyPath)
    {
        cairo_set_fill_rule(cairo, rule);
        cairo_set_source_rgb(cairo, red, green, blue);
        cairo_fill(cairo);
    }
    // Painting forms after the path changes nothing in the result: everything has the same opaque
    // colour, and bounds of different groups do not meet.
    for (const auto& [form, at] : forms)
    {
        cairo_save(cairo);
        cairo_translate(cairo, at.X(), at.Y());
        cairo_set_source_surface(cairo, form, 0, 0);
        cairo_paint(cairo);
        cairo_restore(cairo);
    }
}

} // namespace kx
