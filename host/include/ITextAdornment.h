#pragma once
// ITextAdornment: draws something with a composed run of text (a highlight behind it, a line
// over it). An adornment class carries one; an attribute asks for it in
// IAttrReport::TellComposition (IDrawingStyle::AddTextAdornment), and the renderer calls Draw
// for every drawn run that has it, in the pass of its priority (Text::kTAPassPri...): background
// passes before the glyphs, foreground passes after them.

#include "IPMUnknown.h"
#include "PMRect.h"
#include "TextTypes.h"

class GraphicsData;
class IWaxGlyphs;
class IWaxRenderData;
class IWaxRun;

class ITextAdornment : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTADORNMENT;

    // Draw flags: the drawing is for output (print, export); screen-only adornments skip it.
    static constexpr int32 kDrawForOutput = 0x200;

    // Between Text::kTAMinPassPri and Text::kTAMaxPassPri.
    virtual Text::DrawPriority GetDrawPriority() const = 0;
    // May grow `inkBounds` (the run's bounds, in the run's coordinates) to what it draws.
    virtual void GetInkBounds(PMRect* inkBounds, const IWaxRun* run, const IPMUnknown* adornmentData) const = 0;
    // Draws for `run`; `glyphs` are the run's glyphs (nil when it has none); `renderData` is
    // the composer's (may be nil).
    virtual void Draw(GraphicsData* graphics, int32 drawFlags, const IWaxRun* run, IWaxRenderData* renderData,
        const IWaxGlyphs* glyphs, const IPMUnknown* adornmentData) = 0;
    // The adornment data for the part of a run after `splitAt` when the composer splits it;
    // nil when the data need not change (with a reference for the caller otherwise).
    virtual IPMUnknown* SplitAt(TextIndex splitAt, const IWaxRun* run, const IPMUnknown* adornmentData) = 0;
};
