// The build loops of the catalogue build engine: placing one item design with its record, the
// pre-defined build from item lines, the step-and-repeat build on a grid, build scripts, text
// threading between placements, build labels and page previews.
#pragma once

#include "IFrameList.h"
#include "InterfacePtr.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDataBase;
class IDocument;

// Results of the builds: 0 when every line placed what it named.
inline constexpr int32 kBuildDone = 0;
inline constexpr int32 kBuildRefused = 1;    // bad arguments or no document data: nothing built
inline constexpr int32 kBuildCancelled = 2;  // cancelled: what was built stays
inline constexpr int32 kBuildIncomplete = 3; // a line placed nothing or the build stopped early

// Imports the item snippet onto the spread at (top, left) plus its stored position, scaled by
// the percentages, and merges the record into it. items = the page items the placement created,
// threading = the merge's threading text; both unchanged when nothing was placed.
void CreateCS4SnippetItem(IDocument* document, UIDRef spread, IDataBase* dataBase,
                          WideString record, const WideString& header, PMReal top, PMReal left,
                          UIDList& items, PMString snippetPath, PMString& threading,
                          PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                          PMString databaseSettings, const WideString& wordStyling);

// The pre-defined build: item lines of the file (or of catalogueText) placed page by page from
// `page` on, with the records of data (or of the data gateway).
int32 MainLoopFloat(IDocument* document, int32 flag, PMString catalogueFile,
                    PMString catalogueText, WideString data, int32 page, PMString logPath,
                    PMReal horizontalScale, PMReal verticalScale, PMString databaseSettings);

// The step-and-repeat build: the item design once per record, cell by cell on a grid.
int32 MainLoop(IDocument* document, int32 flag, int32 rows, int32 columns, PMReal columnGap,
               PMReal rowGap, PMString itemDesign, int32 page, bool columnFirst, PMString logPath,
               PMReal horizontalScale, PMReal verticalScale, PMString databaseSettings);

// Runs the script (from a trusted script folder only) with the argument "scriptArguments";
// the caller's script arguments are restored afterwards. The run's result (IScriptRunner.h):
// kSuccess also when the script was not run. failure, when given, = why a run failed (the
// script's error and its line).
int32 RunPrePostScript(PMString scriptPath, PMString arguments, PMString* failure = nullptr);
// Runs the placement script (trusted folder only) with "HeaderData" and "ProductionData"; each
// text is replaced by the non-empty value the script leaves ("PositionData": the positions).
int32 GetCustomPositionPlacementFromScript(PMString scriptPath, WideString& header,
                                           WideString& productionData, WideString& positions);
// Threads the text frames of the earlier placement into those of the later one as the
// threading text says (line i: the number, from 1, of the later item that item i flows into).
void HandleTextFrameLink(UIDList later, UIDList earlier, PMString threading,
                         PMString logPath = PMString());
// Appends the frames that follow the frame in its text thread, in thread order.
void GetLinkedTextFrame(UIDRef frame, UIDList& frames);
UIDRef GetNextGraphicFrame(const UIDRef& frame);
UIDRef GetGraphicFrameRef(const InterfacePtr<ITextFrameColumn>& column, int16 textOnPathFlag);
// Labels item i of the list with line i of labels (empty past the last line).
void TagXMLelements(UIDList items, UIDRef document, PMString labels);

// Page previews: a rows x columns grid of "Skip Item" frames, or the boxes of a page file.
void CreateNewPagePreviewCmd(int32 page, IDocument* document, int32 rows, int32 columns,
                             PMReal columnGap, PMReal rowGap, bool columnFirst, PMString unused);
void CreatePagePreviewCmd(int32 page, IDocument* document, int32 unused, PMString pageFile,
                          PMString unusedText);
