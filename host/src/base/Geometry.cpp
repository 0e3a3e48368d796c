/*
 * Does the arithmetic of rectangles and affine matrices. Points are row vectors, so each matrix
 * operation is multiplied on the right and takes effect after those already in the matrix.
 * ScaleAbout and RotateAbout depend on that order, and TransformBounds sends the corners of a
 * rectangle through TransformPoint.
 */
#include "PMMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void PMRect::MoveRel(PMReal dx, PMReal dy)
{
    _left += dx;
    _right += dx;
    _top += dy;
    _bottom += dy;
}

void PMRect::MoveTo(const PMPoint& p)
{
    MoveRel(p.X() - _left, p.Y() - _top);
}

// Negative amounts enlarge the rectangle. Nothing stops the edges from crossing: 0 to 10 inset by
// 6 gives left 6 and right 4, which Normalize would turn into 4 to 6.
void PMRect::Inset(PMReal dx, PMReal dy)
{
    _left += dx;
    _right -= dx;
    _top += dy;
    _bottom -= dy;
}

void PMRect::Normalize()
{
    if (_left > _right)
        std::swap(_left, _right);
    if (_top > _bottom)
        std::swap(_top, _bottom);
}

// An empty rectangle adds nothing, so its position cannot stretch the result. This lets a caller
// start from an empty rectangle and add others in turn.
PMRect PMRect::Union(const PMRect& other) const
{
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return other;
    return {std::min(_left, other._left), std::min(_top, other._top),
            std::max(_right, other._right), std::max(_bottom, other._bottom)};
}

PMRect PMRect::Intersection(const PMRect& other) const
{
    const PMRect common(std::max(_left, other._left), std::max(_top, other._top),
                        std::min(_right, other._right), std::min(_bottom, other._bottom));
    // Only a negative size means that the rectangles are apart. Those that just touch, such as 0
    // to 10 and 10 to 20, keep a zero-width result at 10.
    if (common.Width() < 0 || common.Height() < 0)
        return PMRect();
    return common;
}

bool16 PMMatrix::IsIdentity() const
{
    return *this == PMMatrix();
}

// The left operand applies first. Scaling by 2 and then moving by 5 takes x = 1 to 7; moving first
// gives 12, because m's translation passes through n's scale.
PMMatrix operator*(const PMMatrix& m, const PMMatrix& n)
{
    // Row-vector convention: [x y 1] * m * n.
    return PMMatrix(m._a * n._a + m._b * n._c, m._a * n._b + m._b * n._d, m._c * n._a + m._d * n._c,
                    m._c * n._b + m._d * n._d, m._tx * n._a + m._ty * n._c + n._tx,
                    m._tx * n._b + m._ty * n._d + n._ty);
}

void PMMatrix::Translate(PMReal dx, PMReal dy)
{
    *this = *this * PMMatrix(1, 0, 0, 1, dx, dy);
}

void PMMatrix::Scale(PMReal sx, PMReal sy)
{
    *this = *this * PMMatrix(sx, 0, 0, sy, 0, 0);
}

// A positive angle turns the x axis towards the y axis: at 90 degrees (1, 0) goes to (0, 1), apart
// from rounding.
void PMMatrix::Rotate(PMReal degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    *this = *this * PMMatrix(c, s, -s, c, 0, 0);
}

// Shifts x in proportion to y and leaves y alone: 45 degrees takes (0, 10) to about (10, 10).
void PMMatrix::Skew(PMReal degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    *this = *this * PMMatrix(1, 0, std::tan(radians), 1, 0, 0);
}

// Moves the fixed point to the origin, scales, and moves it back. Scaling by 2 about (10, 10)
// takes (12, 10) through (2, 0) and (4, 0) to (14, 10).
void PMMatrix::ScaleAbout(PMReal sx, PMReal sy, const PMPoint& about)
{
    Translate(-about.X(), -about.Y());
    Scale(sx, sy);
    Translate(about.X(), about.Y());
}

void PMMatrix::RotateAbout(PMReal degrees, const PMPoint& about)
{
    Translate(-about.X(), -about.Y());
    Rotate(degrees);
    Translate(about.X(), about.Y());
}

PMPoint PMMatrix::TransformPoint(const PMPoint& p) const
{
    return {_a * p.X() + _c * p.Y() + _tx, _b * p.X() + _d * p.Y() + _ty};
}

// Leaves out the translation, since a distance between two points does not change when both move.
PMPoint PMMatrix::TransformDistance(const PMPoint& v) const
{
    return {_a * v.X() + _c * v.Y(), _b * v.X() + _d * v.Y()};
}

PMRect PMMatrix::TransformBounds(const PMRect& r) const
{
    const PMPoint corners[] = {TransformPoint(r.LeftTop()), TransformPoint(r.RightTop()),
                               TransformPoint(r.LeftBottom()), TransformPoint(r.RightBottom())};
    // All four corners are needed, as rotation or skew can make any of them the extreme one.
    // Starting at a real corner keeps the origin out of the bounds.
    PMRect bounds(corners[0], corners[0]);
    for (const PMPoint& p : corners)
    {
        bounds.Left(std::min(bounds.Left(), p.X()));
        bounds.Top(std::min(bounds.Top(), p.Y()));
        bounds.Right(std::max(bounds.Right(), p.X()));
        bounds.Bottom(std::max(bounds.Bottom(), p.Y()));
    }
    return bounds;
}

bool16 PMMatrix::Invert(PMMatrix& out) const
{
    const double det = Determinant();
    // A zero determinant flattens the plane and cannot be undone. out is left unchanged in that
    // case.
    if (det == 0 || !std::isfinite(det))
        return kFalse;
    const double a = _d / det, b = -_b / det, c = -_c / det, d = _a / det;
    // The new translation is the old one sent through the inverse and negated: scale 2 with offset
    // 10 becomes scale 0.5 with offset -5. The matrix is complete before it is assigned, so out
    // may be this same object.
    out = PMMatrix(a, b, c, d, -(_tx * a + _ty * c), -(_tx * b + _ty * d));
    return kTrue;
}
