// The font pop-ups of the barcode dialog: families of the session's font manager and the
// styles of one family.
#pragma once

#include "IFontMgr.h"
#include "IStringListControlData.h"

// Appends the style names of the family to the list, "Regular" for a style without a name,
// without redraw or notification. Answers the index of the last style named `wanted` (0 when
// none is).
int32 AppendFamilyStyles(const IFontFamily& family, IStringListControlData& styles,
                         const PMString& wanted);
