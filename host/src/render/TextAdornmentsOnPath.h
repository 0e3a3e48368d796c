#pragma once
// The wax runs of text on a path for text adornments (host internal): a run's glyphs carry the
// matrices that set them on the path, and the run answers IPathText (ITextOnPath.h).

#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "text/ComposeOnPath.h"

#include <vector>

namespace kx {

struct PathRun {
    InterfacePtr<IWaxRun> run;       // nil when no character of the range is set on the path
    InterfacePtr<IWaxGlyphs> glyphs;
};

// The characters [start, end) of `line` (the text on the path of `textOnPath`, set as `placed`)
// as a wax run of `waxLine`. The run's x position is where its first cluster stands on the
// straight line; each glyph's matrix maps its box (across from 0, down the line's space) onto
// the path, less that x position.
PathRun NewPathRun(IWaxLine* waxLine, const ComposedLine& line, const std::vector<PathGlyph>& placed, int32 start,
    int32 end, const UIDRef& textOnPath);

} // namespace kx
