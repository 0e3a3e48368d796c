// A 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include "PMRect.h"

class PMMatrix
{
public:
    // The identity.
    constexpr PMMatrix() = default;
    constexpr PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
        : _a(a), _b(b), _c(c), _d(d), _tx(tx), _ty(ty)
    {
    }

    constexpr PMReal A() const { return _a; }
    constexpr PMReal B() const { return _b; }
    constexpr PMReal C() const { return _c; }
    constexpr PMReal D() const { return _d; }
    constexpr PMReal Tx() const { return _tx; }
    constexpr PMReal Ty() const { return _ty; }

    bool16 IsIdentity() const;
    PMReal Determinant() const { return _a * _d - _b * _c; }

    // Each of these appends a step: the result first applies this matrix, then the step.
    void Translate(PMReal dx, PMReal dy);
    void Scale(PMReal sx, PMReal sy);
    // Angle in degrees, counter-clockwise in a y-up system (clockwise on a y-down page).
    void Rotate(PMReal degrees);
    // Horizontal skew by the given angle in degrees.
    void Skew(PMReal degrees);
    // The same steps about a reference point.
    void ScaleAbout(PMReal sx, PMReal sy, const PMPoint& about);
    void RotateAbout(PMReal degrees, const PMPoint& about);

    PMPoint TransformPoint(const PMPoint& p) const;
    void Transform(PMPoint* p) const { *p = TransformPoint(*p); }
    // Transforms a distance (no translation).
    PMPoint TransformDistance(const PMPoint& v) const;
    // Bounding box of the transformed rectangle's four corners.
    PMRect TransformBounds(const PMRect& r) const;

    // The inverse; returns kFalse and leaves out unchanged when the matrix is singular.
    bool16 Invert(PMMatrix& out) const;

    // Composition: (m1 * m2) applies m1 first, then m2.
    friend PMMatrix operator*(const PMMatrix& first, const PMMatrix& second);
    friend constexpr bool operator==(const PMMatrix&, const PMMatrix&) = default;

private:
    PMReal _a = 1, _b = 0, _c = 0, _d = 1, _tx = 0, _ty = 0;
};
