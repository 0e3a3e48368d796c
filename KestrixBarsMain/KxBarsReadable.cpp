/*
 * Computes how far a barcode reaches horizontally, in points from a given left edge. BarEdges
 * finds the bars, DrawnSpan adds the outer digits, and ReadableSpan widens the result by the quiet
 * zones, which are counted in modules.
 */
#include "KxBarsReadable.h"

#include <algorithm>

using KxBars::Symbology;

namespace KxBars
{

namespace
{

constexpr int kOuterDigitModules = 6;

// The nominal edges of the first and the last bar (before the bar reduction), in points.
Span BarEdges(const KxBarCodeData& data, PMReal left)
{
    const PMReal mw = data.moduleWidth;
    const std::string& pattern = data.pattern;
    if (data.Is(Symbology::PostNet))
    {
        const PMReal bars = static_cast<PMReal>(pattern.size());
        // The last bar adds one module and not a full pitch: three bars span two pitches plus one
        // module.
        return {left, left + (kPostNetPitchModules * (bars - 1) + 1) * mw};
    }
    const size_t first = pattern.find('1');
    const size_t last = pattern.rfind('1');
    // A pattern without bars gives an empty span at the left edge.
    if (first == std::string::npos)
        return {left, left};
    const PMReal barsStart = left + data.leftMargin;
    return {barsStart + static_cast<PMReal>(first) * mw,
            barsStart + static_cast<PMReal>(last + 1) * mw};
}

} // namespace

QuietZone QuietZoneOf(const KxBarCodeData& data)
{
    if (data.symbology == nullptr)
        return {};
    // Tested before the switch, because an add-on changes the right zone: EAN-13 has 7 modules
    // there alone and 5 with one.
    if (!data.addOnText.IsEmpty() && data.InEan13Family())
        return {data.Is(Symbology::UPCA) ? 9 : 11, 5};
    switch (data.symbology->symbology)
    {
    case Symbology::EAN13:
    case Symbology::JAN13:
    case Symbology::Bookland:
    case Symbology::ISBN:
    case Symbology::ISBN13:
    case Symbology::ISSN:
        return {11, 7};
    case Symbology::UPCA:
        return {9, 9};
    case Symbology::EAN8:
    case Symbology::JAN8:
        return {7, 7};
    case Symbology::UPCE:
        return {9, 7};
    default:
        return {10, 10};
    }
}

Span DrawnSpan(const KxBarCodeData& data, PMReal left)
{
    Span bars = BarEdges(data, left);
    // Only the right end moves, so the first bar keeps its left edge.
    bars.to -= data.barReduction;
    if (data.options.placeText && data.InEanUpcGroup())
    {
        if (data.options.placeTextLeft)
            bars.from = std::min(bars.from, left);
        if (data.options.placeTextRight)
            bars.to = std::max(bars.to, left + data.leftMargin + data.barsWidth +
                                            kOuterDigitModules * data.moduleWidth);
    }
    return bars;
}

Span ReadableSpan(const KxBarCodeData& data, PMReal left)
{
    const Span drawn = DrawnSpan(data, left);
    const Span bars = BarEdges(data, left);
    const QuietZone zone = QuietZoneOf(data);
    // The zones start at the nominal bar edges, so the bar reduction does not shift them. With
    // one-point modules and EAN-13 bars from 11 to 106, the span is 0 to 113.
    return {std::min(drawn.from, bars.from - zone.before * data.moduleWidth),
            std::max(drawn.to, bars.to + zone.after * data.moduleWidth)};
}

} // namespace KxBars
