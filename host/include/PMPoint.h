// A point in points (1/72 inch); y grows downwards in pasteboard coordinates.
#pragma once

#include "PMReal.h"

// Holds an x, y pair that serves as a position or a distance; arithmetic treats the two
// coordinates separately, and only the compound operators and the one-argument X and Y change the
// point itself.
class PMPoint
{
public:
    constexpr PMPoint() = default;
    constexpr PMPoint(PMReal x, PMReal y) : _x(x), _y(y) {}

    constexpr PMReal X() const { return _x; }
    constexpr PMReal Y() const { return _y; }
    void X(PMReal x) { _x = x; }
    void Y(PMReal y) { _y = y; }

    PMPoint& operator+=(const PMPoint& other)
    {
        _x += other._x;
        _y += other._y;
        return *this;
    }
    PMPoint& operator-=(const PMPoint& other)
    {
        _x -= other._x;
        _y -= other._y;
        return *this;
    }
    friend constexpr PMPoint operator+(PMPoint a, PMPoint b) { return {a._x + b._x, a._y + b._y}; }
    friend constexpr PMPoint operator-(PMPoint a, PMPoint b) { return {a._x - b._x, a._y - b._y}; }
    friend constexpr PMPoint operator*(PMPoint a, PMReal f) { return {a._x * f, a._y * f}; }
    // Compares the doubles exactly, without tolerance: an x of 0.1 + 0.2 differs from 0.3, and a
    // NaN coordinate makes a point unequal even to itself.
    friend constexpr bool operator==(const PMPoint&, const PMPoint&) = default;

private:
    PMReal _x = 0;
    PMReal _y = 0;
};
