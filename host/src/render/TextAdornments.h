#pragma once
// The text adornments of one text frame's composed runs, drawn for the screen (host internal).
//
// Runs that carry plug-in attributes got their adornment classes from the attributes' reports at
// composition (IDrawingStyle). For each line, each such run's part on the line becomes a wax run
// (its left edge and width from the composer's character positions, the line's baseline, top and
// bottom) with its glyphs, and each adornment class of the run is called with it:
//
//   FrameTextAdornments adornments(frame, composed);   // in the frame's inner space
//   adornments.Draw(cairo, FrameTextAdornments::Pass::kBehindText);
//   ... glyphs ...
//   adornments.Draw(cairo, FrameTextAdornments::Pass::kOverText);
//
// Adornments draw in the order of their priority (Text::kTAPassPri...), runs in text order within
// one priority; those below Text::kTAPassPriText before the glyphs. Each call gets a graphics
// port whose user space is the frame's inner space (the composer's line coordinates), and the
// drawing flag kDrawFlagForScreen. Output never makes this object.

#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

#include <cairo.h>

#include <map>
#include <vector>

class IDataBase;
class IDrawingStyle;
class ITextAdornment;
class IWaxGlyphs;
class IWaxRun;

namespace kx {

struct ComposedFrame;

class FrameTextAdornments {
public:
    enum class Pass { kBehindText, kOverText };
    // `frame`: the text frame (spline item) or its multi-column item; `composed` its composition.
    FrameTextAdornments(const UIDRef& frame, const ComposedFrame& composed);
    ~FrameTextAdornments();
    FrameTextAdornments(const FrameTextAdornments&) = delete;
    FrameTextAdornments& operator=(const FrameTextAdornments&) = delete;

    bool Empty() const { return m_calls.empty(); }
    // Calls the adornments of the pass; the context's user space is the frame's inner space.
    void Draw(cairo_t* cairo, Pass pass) const;

private:
    struct Call {
        double priority = 0;
        InterfacePtr<ITextAdornment> adornment;
        InterfacePtr<IWaxRun> run;
        InterfacePtr<IWaxGlyphs> glyphs;     // nil for a run without glyphs
        InterfacePtr<IPMUnknown> data;       // the attribute's adornment data, nil for none
    };
    using Adornments = std::map<ClassID, InterfacePtr<ITextAdornment>>; // one object per class
    void AddCalls(IDrawingStyle* style, const InterfacePtr<IWaxRun>& run, const InterfacePtr<IWaxGlyphs>& glyphs,
        Adornments& adornments);
    void AddTableCells(IDataBase* dataBase, UID story, const ComposedFrame& composed, Adornments& adornments);
    std::vector<Call> m_calls; // sorted by priority, text order within one priority
};

} // namespace kx
