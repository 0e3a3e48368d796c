// The outlines of a barcode's human-readable digits, made once and placed for every barcode:
// composing, fitting and converting three or four text frames is most of what drawing a
// barcode costs, and a catalogue draws thousands of barcodes whose digit frames differ only in
// their place and their digits.
//
// A frame of digits only is known by what its composition depends on: the font family and
// style, the point size, the frame's width and height, the alignments, the number of digits and
// the turn and scale of the parent it is made under (a new story has no style of the document,
// so nothing else of the document plays a part). The first frame of a kind is composed as
// always, and its outline is kept as a witness. From the second on, the host composes for each
// digit, the first time it is needed, one frame of that digit in every place ("000000") in the
// same frame; the witness, put together from those places, must come out as it was composed.
// When it does not, or a digit's places are not copies of one outline moved by the same steps
// for every digit (digits of different widths), frames of that kind are composed every time.
// Outlines put together this way agree with composed ones to within a hundredth of a point
// (the host rounds glyph positions to 1/256 point).
#pragma once

#include "PMPoint.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KxBars
{

// Closed polygons, in pasteboard points (or relative to a frame's top left corner).
using Outline = std::vector<std::vector<PMPoint>>;

// A text frame of a barcode's human-readable text, as DoBasicTextFrame makes it (corners in
// pasteboard points), fitted from `size` by ScaleTextDownToFrame.
struct HumanReadableFrame
{
    PMString text;
    PMReal top = 0, left = 0, bottom = 0, right = 0;
    int32 horizontal = 0, vertical = 0;
    PMReal size = 0;
    PMString family, style;
};

// How far two outlines may differ and still be the same drawing, in points.
inline constexpr PMReal kOutlineTolerance = 0.01;

// Whether the outlines have the same polygons of the same points, within kOutlineTolerance.
bool SameOutline(const Outline& a, const Outline& b);

// The outlines of one kind of frame of `places` digits, by digit and place, relative to the
// frame's top left corner.
class DigitPlaces
{
public:
    explicit DigitPlaces(size_t places) : m_places(places) {}

    // Takes the outline of a frame that shows `digit` in every place. False (and nothing taken)
    // when it is not one outline repeated, or the steps between its places differ from those
    // of the digits taken before.
    bool Take(char digit, const Outline& repeated);
    bool Has(char digit) const;
    // The outline of `digits` (as many as there are places, each taken before), put together
    // place by place.
    Outline Assemble(std::string_view digits) const;

private:
    size_t m_places;
    std::array<std::vector<Outline>, 10> m_byDigit; // per digit: the outline of each place
    std::vector<PMPoint> m_steps;                   // place i's offset from place 0
};

// Makes the outline item of a frame through the host (frame composed, fitted, converted to
// outlines) under the parent; nil when it could not.
using ComposeHumanReadable = std::function<UIDRef(const HumanReadableFrame&)>;

// The outline of a frame's text: its polygons (pasteboard points) when they were put together
// from outlines made before, else the outline item composed under the parent; neither when no
// outline could be made.
struct TextOutline
{
    Outline polygons;
    UIDRef item;
};

// The outline of the frame's text under `where`: for a text of the digits 0 to 9 put together
// from outlines made before for frames of its kind, else made by `compose`. Outlines made only
// to learn a kind's digits are deleted again; when one cannot be, neither is given.
TextOutline HumanReadableOutline(const HumanReadableFrame& frame, const UIDRef& where,
                                 const ComposeHumanReadable& compose);

} // namespace KxBars
