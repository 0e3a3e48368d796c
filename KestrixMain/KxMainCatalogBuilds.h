// The builds that the remote interface starts besides the pre-defined and grid builds: page
// designs saved from preview frames, the catalogue calculation, rubber-band and coordinate
// builds.
#pragma once

#include "PMReal.h"
#include "PMString.h"
#include "WideString.h"

class IDocument;
class ITextModel;

// Writes the page file of the preview frames of spread `spreadNumber` (from 1) through a save
// dialog starting at pageFile; pageFile = the chosen path, empty on cancel.
void ReadPreviewList(IDocument* document, int32 spreadNumber, PMString& pageFile,
                     PMString templateName);
// The page-file lines of one calculated page (fields 1 to 5 of its item lines, the line count,
// fields 7 to 16 empty, the document name, the master name), written to folder + fileName when
// save is true. markSide appends "-L" ("Left") or "-R" (any other side) to the item names.
void SavePageFileTest(PMString& pageLines, PMString itemLines, PMString fileName,
                      IDocument* document, bool save, PMString side, bool markSide,
                      PMString folder);
int32 MainCalcLoop(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                   PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                   ITextModel* story, PMString databaseSettings);
// Sets where the paragraph at position + 1 starts: "NEXTC" the next column, "NEXTP" the next
// page; any other text changes nothing.
void HandleTextBreaks(ITextModel* story, int32 position, WideString text);
int32 MainLoopRubber(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                     PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                     ITextModel* story, PMString databaseSettings);
int32 MainLoopCoords(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                     PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                     PMString databaseSettings);
