// IKxMainRemote: the door through which the palette and the upload reach the build engine.
// Create it with CreateObject(kKxMainRemoteBoss, IID_IKXMAINREMOTE) for one call and release it;
// when it cannot be created (the plug-in is not installed) skip the operation.
//
// The slot order is the contract between separately built plug-ins: never reorder, insert or
// remove an operation. The int32 builds answer 0 when the build ran to its end and a non-zero
// value when it was refused (1: nothing built; also a build of a document that a build or an
// update of this engine holds, started by one of its scripts), cancelled (2) or stopped early
// (3).
#pragma once

#include "IPMUnknown.h"
#include "KxMainID.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDocument;
class ITextModel;

class IKxMainRemote : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXMAINREMOTE;

    // 3: does nothing; an empty text.
    virtual PMString CreateItemPreview(PMString unused) = 0;
    // 4: draws the preview frames of a page file on the page; an empty text.
    virtual PMString CreatePagePreview(int32 page, IDocument* document, int32 unused,
                                       PMString pageFile) = 0;
    // 5: draws a rows x columns grid of "Skip Item" preview frames on the page; an empty text.
    virtual PMString CreateNewPage(int32 page, IDocument* document, int32 rows, int32 columns,
                                   PMReal columnGutter, PMReal rowGutter, bool fillOrder) = 0;
    // 6: gives the item the build label (one undo step).
    virtual void InsertPersistentDataOneObjectCmd(const UIDRef& item, PMString label) = 0;
    // 7: does nothing.
    virtual void DoOpenCmd(PMString unused) = 0;
    // 8: colours the preview frames among frames and writes the item name into them.
    virtual void InsertSelectedFramesWithTextCmd(PMString itemName, UIDList frames) = 0;
    // 9: the information alert "Hello brave world!"; 0.
    virtual int32 ShowMsg() = 0;
    // 10: saves the preview frames of the spread as a page file; pageFile = the chosen path,
    // empty on cancel.
    virtual void SavePageDesignCmd(IDocument* document, int32 page, PMString& pageFile,
                                   PMString templateName) = 0;
    // 11: deletes the preview items of the front view's spread; 0.
    virtual int32 DeletePreview() = 0;
    // 12: does nothing; an empty text.
    virtual PMString GetGrid() = 0;
    // 13: pre-defined build from a catalogue or page file.
    virtual int32 CreateCatalog(IDocument* document, int32 showProgress, PMString catalogueFile,
                                int32 page, PMString logPath, PMReal horizontalScale,
                                PMReal verticalScale, PMString databaseSettings) = 0;
    // 14: pre-defined build from catalogue text and record data.
    virtual int32 CreateCatalogFromCalc(IDocument* document, int32 showProgress,
                                        PMString catalogueText, WideString recordData, int32 page,
                                        PMString logPath, PMReal horizontalScale,
                                        PMReal verticalScale, PMString databaseSettings) = 0;
    // 15: step-and-repeat build of one item design on a grid.
    virtual int32 CreateCatalogWithGrid(IDocument* document, int32 showProgress, int32 rows,
                                        int32 columns, PMReal columnGutter, PMReal rowGutter,
                                        PMString itemDesign, int32 page, bool fillOrder,
                                        PMString logPath, PMReal horizontalScale,
                                        PMReal verticalScale, PMString databaseSettings) = 0;
    // 16: rubber-band build through a story.
    virtual int32 CreateCatalogRubber(IDocument* document, int32 showProgress, int32 page,
                                      PMString calcStyle, PMString logPath,
                                      PMReal horizontalScale, PMReal verticalScale,
                                      ITextModel* story, PMString databaseSettings) = 0;
    // 17: coordinate build.
    virtual int32 CreateCatalogCoords(IDocument* document, int32 showProgress, int32 page,
                                      PMString calcStyle, PMString logPath,
                                      PMReal horizontalScale, PMReal verticalScale,
                                      PMString databaseSettings) = 0;
    // 18: refreshes the document's linked items through the linked-record plug-in; 0, or 1 when
    // refused (a build or update of this engine, or the refresh pass, holds the document).
    virtual int32 UpdateCatalog(IDocument* document, PMString unused1, PMString unused2,
                                bool fileBaseChosen, PMString fileBase) = 0;
    // 19, 20: do nothing.
    virtual void SetData(int32, int32, PMReal, PMReal) = 0;
    virtual void UpdateKestrixDroplist() = 0;
    // 21, 22: show and hide the build labels of the front document.
    virtual void ShowPersistData() = 0;
    virtual void HidePersistData() = 0;
    // 23, 24: do nothing.
    virtual void ExportTextAllFrames(IDocument* document, WideString& text) = 0;
    virtual void SaveCalcStyle(PMString, PMString) = 0;
    // 25: the catalogue calculation.
    virtual int32 CalcCatalog(IDocument* document, int32 showProgress, int32 page,
                              PMString calcStyle, PMString logPath, PMReal horizontalScale,
                              PMReal verticalScale, ITextModel* story,
                              PMString databaseSettings) = 0;
};
