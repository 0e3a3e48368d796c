// Geometry for the SWF writer: cubic curves as quadratic ones, and polygons clipped to a convex one.
#include "render/SwfWriter.h"

#include <cmath>

namespace kx {

namespace {

PMPoint Mid(const PMPoint& a, const PMPoint& b) { return PMPoint((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2); }

void AddCubic(const PMPoint& p0, const PMPoint& p1, const PMPoint& p2, const PMPoint& p3, double tolerance, int depth,
    std::vector<SwfEdge>& edges)
{
    // The quadratic through the mean of the cubic's two end tangents' crossings differs from the
    // cubic by at most sqrt(3)/36 of |p3 - 3 p2 + 3 p1 - p0|.
    const double ex = p3.X() - 3 * p2.X() + 3 * p1.X() - p0.X(), ey = p3.Y() - 3 * p2.Y() + 3 * p1.Y() - p0.Y();
    const double error = std::sqrt(3.0) / 36 * std::hypot(ex, ey);
    if (!(error > tolerance) || depth >= 8) {
        const PMPoint control((3 * (p1.X() + p2.X()) - p0.X() - p3.X()) / 4, (3 * (p1.Y() + p2.Y()) - p0.Y() - p3.Y()) / 4);
        edges.push_back({true, control, p3});
        return;
    }
    // Halves at t = 1/2 (de Casteljau).
    const PMPoint a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    const PMPoint ab = Mid(a, b), bc = Mid(b, c), middle = Mid(ab, bc);
    AddCubic(p0, a, ab, middle, tolerance, depth + 1, edges);
    AddCubic(middle, bc, c, p3, tolerance, depth + 1, edges);
}

double SignedArea(const std::vector<PMPoint>& polygon)
{
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PMPoint& a = polygon[i];
        const PMPoint& b = polygon[(i + 1) % polygon.size()];
        area += a.X() * b.Y() - b.X() * a.Y();
    }
    return area / 2;
}

bool Inside(const PMPoint& p, const std::vector<PMPoint>& polygon)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const PMPoint& a = polygon[i];
        const PMPoint& b = polygon[j];
        if ((a.Y() > p.Y()) != (b.Y() > p.Y())
            && p.X() < (b.X() - a.X()) * (p.Y() - a.Y()) / (b.Y() - a.Y()) + a.X())
            inside = !inside;
    }
    return inside;
}

double Cross(const PMPoint& a, const PMPoint& b, const PMPoint& p)
{
    return (b.X() - a.X()) * (p.Y() - a.Y()) - (b.Y() - a.Y()) * (p.X() - a.X());
}

} // namespace

void AddCubicAsQuadratics(const PMPoint& from, const PMPoint& c1, const PMPoint& c2, const PMPoint& to,
    double tolerance, std::vector<SwfEdge>& edges)
{
    AddCubic(from, c1, c2, to, tolerance, 0, edges);
}

// Sutherland–Hodgman: the polygon cut by each edge of the convex one in turn.
std::vector<PMPoint> ClipToConvex(const std::vector<PMPoint>& polygon, const std::vector<PMPoint>& convex)
{
    const double area = SignedArea(convex);
    if (convex.size() < 3 || area == 0 || !std::isfinite(area))
        return {};
    const double side = area > 0 ? 1 : -1; // inside is to this side of every edge
    std::vector<PMPoint> result = polygon;
    for (std::size_t i = 0; i < convex.size() && !result.empty(); ++i) {
        const PMPoint& a = convex[i];
        const PMPoint& b = convex[(i + 1) % convex.size()];
        std::vector<PMPoint> input;
        input.swap(result);
        for (std::size_t n = 0; n < input.size(); ++n) {
            const PMPoint& p = input[n];
            const PMPoint& q = input[(n + 1) % input.size()];
            const double dp = side * Cross(a, b, p), dq = side * Cross(a, b, q);
            if (dp >= 0)
                result.push_back(p);
            if ((dp >= 0) != (dq >= 0)) {
                const double t = dp / (dp - dq);
                result.emplace_back(p.X() + t * (q.X() - p.X()), p.Y() + t * (q.Y() - p.Y()));
            }
        }
    }
    if (result.size() < 3)
        result.clear();
    return result;
}

std::vector<std::vector<std::size_t>> NonZeroGroups(const std::vector<std::vector<PMPoint>>& polygons)
{
    const std::size_t n = polygons.size();
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Each polygon's parent: the smallest polygon holding its first point.
    std::vector<std::size_t> parent(n, kNone);
    for (std::size_t i = 0; i < n; ++i) {
        if (polygons[i].empty())
            continue;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && polygons[j].size() >= 3 && Inside(polygons[i].front(), polygons[j])
                && (parent[i] == kNone || std::abs(SignedArea(polygons[j])) < std::abs(SignedArea(polygons[parent[i]]))))
                parent[i] = j;
    }
    // The winding inside a polygon: its own turn and its ancestors' (parents hold larger areas, so
    // the chain ends).
    std::vector<int> winding(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = i; k != kNone; k = parent[k]) {
            const double area = SignedArea(polygons[k]);
            winding[i] += area > 0 ? 1 : area < 0 ? -1 : 0;
        }
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < n; ++i) {
        if (winding[i] == 0)
            continue;
        std::vector<std::size_t>& group = groups.emplace_back(1, i);
        for (std::size_t j = 0; j < n; ++j)
            if (parent[j] == i)
                group.push_back(j);
    }
    return groups;
}

} // namespace kx
