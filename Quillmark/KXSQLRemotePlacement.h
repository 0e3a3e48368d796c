// Helpers of the remote interface's placement and label operations.
#pragma once

#include "IDTypes.h"
#include "PMString.h"
#include "UIDRef.h"

// Applies the scale-type settings to the frame as if it were not rotated, then turns it back
// about the same centre. Nothing for a frame without transform.
void ApplyScaleTypeSettingsUnrotated(UIDRef frame, PMString horizontal, PMString vertical,
                                     bool fits, PMString product);
// Adds or removes (by the adornment command class) the data label on the items.
void ChangeDataLabel(ClassID adornmentCommand, const UIDList& items);
