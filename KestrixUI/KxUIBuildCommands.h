// The create, update and calculate buttons of the palette and the commands behind them, which
// hand the build engine (IKxMainRemote) the palette's choices. Without the build engine nothing
// is built and nothing is shown. A file base or image folder of "PROMPT" (or Shift held) is asked
// for one run only: the previous values are back when a command returns. With Command (Control)
// held the engine gets a debug-log path in the design folder. Each run tells when no document is
// open, goes on after its choosers only with the document it took (still open and in front), and
// with the build engine installed tells a grid that cannot be made or a base that cannot be read
// before anything changes.
#pragma once

#include "PMReal.h"
#include "PMString.h"

// Build from a catalogue or page file on the active page. Always answers an empty text.
PMString CreateCat(PMString file);
// Step-and-repeat build of one item design on the palette's grid. Always answers empty.
PMString CreateCatWithGrid(PMString itemDesign, int32 rows, int32 columns, PMReal horizontalGap,
                           PMReal verticalGap, bool16 columnFirst);
// Refreshes every linked item of the front document; nothing without a layout view or when the
// first spread holds no layer for the active layer. Always answers empty.
PMString UpdateCatalogCmd(PMString fileBase, bool16 chosenForThisRun);

// What the buttons do when pressed (the observers call them on kTrueStateMessage).
void RunCreateCatalogue();
void RunUpdateCatalogue();
void RunCalculation();

// True when a design list's choice names a design: not empty and not one of its head entries.
bool IsItemDesignChosen(const PMString& choice);
bool IsPageDesignChosen(const PMString& choice);
bool IsTemplateChosen(const PMString& choice);
