// An axis-aligned rectangle held as left, top, right, bottom (in that order).
#pragma once

#include "PMPoint.h"

class PMRect
{
public:
    constexpr PMRect() = default;
    constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
        : _left(left), _top(top), _right(right), _bottom(bottom)
    {
    }
    constexpr PMRect(const PMPoint& leftTop, const PMPoint& rightBottom)
        : PMRect(leftTop.X(), leftTop.Y(), rightBottom.X(), rightBottom.Y())
    {
    }

    constexpr PMReal Left() const { return _left; }
    constexpr PMReal Top() const { return _top; }
    constexpr PMReal Right() const { return _right; }
    constexpr PMReal Bottom() const { return _bottom; }
    void Left(PMReal v) { _left = v; }
    void Top(PMReal v) { _top = v; }
    void Right(PMReal v) { _right = v; }
    void Bottom(PMReal v) { _bottom = v; }

    constexpr PMReal Width() const { return _right - _left; }
    constexpr PMReal Height() const { return _bottom - _top; }
    constexpr PMPoint LeftTop() const { return {_left, _top}; }
    constexpr PMPoint RightTop() const { return {_right, _top}; }
    constexpr PMPoint LeftBottom() const { return {_left, _bottom}; }
    constexpr PMPoint RightBottom() const { return {_right, _bottom}; }
    constexpr PMPoint GetCenter() const { return {(_left + _right) / 2, (_top + _bottom) / 2}; }

    // True when the rectangle encloses no area (width or height zero or negative).
    constexpr bool16 IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Inclusive of the edges.
    constexpr bool16 PointIn(const PMPoint& p) const
    {
        return p.X() >= _left && p.X() <= _right && p.Y() >= _top && p.Y() <= _bottom;
    }

    // Moves the rectangle by (dx, dy), keeping its size.
    void MoveRel(PMReal dx, PMReal dy);
    // Moves the left-top corner to p, keeping its size.
    void MoveTo(const PMPoint& p);
    // Shrinks each side by dx horizontally and dy vertically (negative values grow it).
    void Inset(PMReal dx, PMReal dy);
    // Sets width and height, keeping the left-top corner.
    void SetWidth(PMReal width) { _right = _left + width; }
    void SetHeight(PMReal height) { _bottom = _top + height; }
    // Puts left <= right and top <= bottom.
    void Normalize();
    // Smallest rectangle enclosing both (an empty operand is ignored).
    PMRect Union(const PMRect& other) const;
    // Common area; an empty rectangle at (0,0,0,0) when they do not meet.
    PMRect Intersection(const PMRect& other) const;

    friend constexpr bool operator==(const PMRect&, const PMRect&) = default;

private:
    PMReal _left = 0;
    PMReal _top = 0;
    PMReal _right = 0;
    PMReal _bottom = 0;
};
