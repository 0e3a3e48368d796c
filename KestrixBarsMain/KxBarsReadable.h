// The room a barcode needs to be read: its bars with the quiet zone its symbology asks for
// before and after them (light space that no mark and no page edge may enter), and every part
// drawn beside them. A scanner reads no symbol cut by its page's edge or without its quiet zones.
#pragma once

#include "KxBarsConstruction.h"

namespace KxBars
{

// The corner squares that keep the outer digits' room in a barcode's bounds (points).
inline constexpr PMReal kCornerSquare = 0.2;
// PostNet bars stand every fourth module.
inline constexpr int kPostNetPitchModules = 4;

// Light modules a symbol needs before its first bar and after its last (the add-on's, when it
// has one).
struct QuietZone
{
    int before = 0;
    int after = 0;
};

// EAN-13 family 11 and 7, UPC-A 9 and 9, EAN-8 7 and 7, UPC-E 9 and 7 (ISO/IEC 15420; an
// add-on 5 after it); 10 and 10 for the others (ISO/IEC 16388, 15417, 16390; PostNet's clear
// zone of 1/8 inch is about 10 of its modules).
QuietZone QuietZoneOf(const KxBarCodeData& data);

// A horizontal extent in points.
struct Span
{
    PMReal from = 0;
    PMReal to = 0;
    PMReal Width() const { return to - from; }
};

// What the drawing (KxBarsDrawing.h) puts on the page across, the area's left side at `left`:
// the bars and the corner squares (the digits stand inside their frames, within these).
Span DrawnSpan(const KxBarCodeData& data, PMReal left);
// DrawnSpan with the quiet zones before the first bar and after the last.
Span ReadableSpan(const KxBarCodeData& data, PMReal left);

} // namespace KxBars
