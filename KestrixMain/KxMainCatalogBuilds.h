// The builds that the remote interface starts besides the pre-defined and grid builds: page
// designs saved from preview frames, the catalogue calculation, rubber-band and coordinate
// builds.
#pragma once

#include "PMReal.h"
#include "PMString.h"

class IDocument;
class ITextModel;

// Writes the page file of the preview frames of spread `spreadNumber` (from 1) through a save
// dialog starting at pageFile; pageFile = the chosen path, empty on cancel.
void ReadPreviewList(IDocument* document, int32 spreadNumber, PMString& pageFile,
                     PMString templateName);
int32 MainCalcLoop(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                   PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                   ITextModel* story, PMString databaseSettings);
int32 MainLoopRubber(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                     PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                     ITextModel* story, PMString databaseSettings);
int32 MainLoopCoords(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                     PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                     PMString databaseSettings);
