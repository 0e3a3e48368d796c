/*
 * Plain value holders that answer the wax run and glyph list interfaces from what their maker
 * worked out beforehand. A glyph list owns its boxes, and a run keeps a reference to its line;
 * neither changes after construction.
 */
#pragma once
// Wax runs and glyph lists handed to text adornments (host internal): loose objects made for
// one drawing, for lines laid straight or along a path.

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "PMMatrix.h"
#include "text/LooseObject.h"

#include <vector>

namespace kx {

// The defaults describe an invisible glyph without width.
struct WaxGlyph {
    uint32 id = IWaxGlyphs::kInvisibleGlyph;
    double width = 0;  // advance
    PMMatrix matrix;   // glyph to run space
};

// An index out of range is answered with the invisible glyph, width 0 or a default matrix, so
// callers may ask without checking the count.
class WaxGlyphsObject : public LooseObject<IWaxGlyphs> {
public:
    explicit WaxGlyphsObject(std::vector<WaxGlyph> glyphs) : m_glyphs(std::move(glyphs)) {}
    int32 GetGlyphCount() const override { return static_cast<int32>(m_glyphs.size()); }
    uint32 GetGlyphID(int32 index) const override { return Valid(index) ? At(index).id : kInvisibleGlyph; }
    PMReal GetGlyphWidth(int32 index) const override { return Valid(index) ? At(index).width : 0.0; }
    // Summed at each call: widths 3 and 4 give 7, invisible glyphs included.
    PMReal GetTotalWidth() const override
    {
        double total = 0;
        for (const WaxGlyph& glyph : m_glyphs)
            total += glyph.width;
        return total;
    }
    PMMatrix GetGlyphMatrix(int32 index) const override { return Valid(index) ? At(index).matrix : PMMatrix(); }

private:
    bool Valid(int32 index) const { return index >= 0 && index < GetGlyphCount(); }
    const WaxGlyph& At(int32 index) const { return m_glyphs[static_cast<std::size_t>(index)]; }
    std::vector<WaxGlyph> m_glyphs;
};

class WaxRunObject : public LooseObject<IWaxRun> {
public:
    WaxRunObject(IWaxLine* line, TextIndex origin, int32 span, double x, double baseline, double width)
        : m_origin(origin), m_span(span), m_x(x), m_baseline(baseline), m_width(width)
    {
        // The line is passed in borrowed, so a reference is added before m_line takes the pointer
        // over and later releases it.
        if (line != nullptr)
            line->AddRef();
        m_line.reset(line);
    }
    IWaxLine* QueryWaxLine() const override
    {
        // A query hands out a reference that the caller must release.
        if (m_line != nullptr)
            m_line->AddRef();
        return m_line.get();
    }
    TextIndex GetTextOrigin() const override { return m_origin; }
    int32 GetTextSpan() const override { return m_span; }
    PMReal GetXPosition() const override { return m_x; }
    PMReal GetYPosition() const override { return m_baseline; }
    PMReal GetWidth() const override { return m_width; }

private:
    InterfacePtr<IWaxLine> m_line;
    TextIndex m_origin;
    int32 m_span;
    double m_x, m_baseline, m_width;
};

} // namespace kx
