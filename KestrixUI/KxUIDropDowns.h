// What choosing in the palette's design drop-downs does: the template opens, a calculation style
// fills the calculation and grid widgets and draws its grid, an item or page design is
// previewed (or named into the selected preview frames), "New Page Design" draws an empty grid.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class IPanelControlData;

// The template drop-down chose text: opened in a window unless it is the prompt or "None".
void ChooseTemplate(const PMString& text);
// The calculation type drop-down: a built-in type becomes CalcSelection; a saved style is
// loaded into the widgets and its grid drawn as guides.
void ChooseCalcType(IPanelControlData* panel, int32 rows, int32 columns, PMReal horizontalGap,
                    PMReal verticalGap);
// The item design drop-down chose text (with a front document only).
void ChooseItemDesign(const PMString& text, const UIDList& selection);
// The page design drop-down chose text.
void ChoosePageDesign(const PMString& text);
