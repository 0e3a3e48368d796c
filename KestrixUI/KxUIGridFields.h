// The palette's grid (columns and rows, the gaps between them) checked before it is built or
// drawn as guides: a count is a number cut toward zero to 1 or more, a gap a number of points
// of 0 or more, and every column and row keeps at least 1 pt of the active page's margin area,
// so that no card is placed outside the page and no grid holds more guides than a page shows.
#pragma once

#include "PMReal.h"
#include "PMString.h"

class IDocument;
class IPanelControlData;

// A gap computed to fit (by the grid dialog) may come out a hair below 0: it counts as 0.
inline constexpr double kGridGapTolerance = 1e-8;

// Empty when each grid field of the panel holds what the grid can take (or there is no panel);
// otherwise the sentence naming the first field that does not, with its text ("abc", "-2" and
// full-width digits included).
PMString GridFieldsProblem(IPanelControlData* panel);

// Empty when a grid of counts of 1 or more fits a margin area of width by height points, every
// column and row at least 1 pt; otherwise the sentence that tells why cards would fall outside
// the page.
PMString GridFitProblem(int32 rows, int32 columns, PMReal horizontalGap, PMReal verticalGap,
                        PMReal width, PMReal height);

// The palette's fields, then the grid read from them on the document's active page (not
// measured when the page cannot be): empty when the grid can be built.
PMString PaletteGridProblem(IDocument* document, int32 rows, int32 columns, PMReal horizontalGap,
                            PMReal verticalGap);

// Whether the grid can be drawn as guides on the document's active page: counts of 1 or more,
// gaps of 0 or more, and a fit.
bool GridCanBeDrawn(IDocument* document, int32 rows, int32 columns, PMReal horizontalGap,
                    PMReal verticalGap);
