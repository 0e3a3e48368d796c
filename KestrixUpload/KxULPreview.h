// Preview labels through the build engine and the JPEG preview through document input and
// output. Each does nothing when its plug-in is not installed.
#pragma once

#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

// Labels every item "Preview", the last item first.
void InsertPreviewPersist(const UIDList& items);
// Deletes every item labelled "Preview" on the spread of the front layout window.
void DeletePreviewCmd();
// The scale at which the longer side of a width x height rectangle is 200 pixels at 72 dpi;
// 0 for an empty rectangle.
PMReal PreviewScale(PMReal width, PMReal height);
// Renders the rectangle of the spread as a JPEG at path; false when nothing was rendered.
bool CreateFullPreview(const PMString& jpegPath, const UIDRef& spread, PMReal top, PMReal left,
                       PMReal height, PMReal width);
