// The build engine's remote interface AS THE PALETTE CALLS IT (caller's view). The engine
// plug-in KestrixMain owns the interface; this copy only repeats its operations in their
// contract order so that the palette can call SavePageDesignCmd. Keep it identical in order and
// types to the engine's; when the engine's own header is shared, use that one instead.
#pragma once

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDocument;
class ITextModel;

inline constexpr ClassID kKxMainRemoteBoss{0x7C20C};
inline constexpr PMIID IID_IKXMAINREMOTE{0x7C203};

class IKxMainRemote : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXMAINREMOTE;

    virtual PMString CreateItemPreview(PMString) = 0;
    virtual PMString CreatePagePreview(int32 page, IDocument* document, int32,
                                       PMString pageFile) = 0;
    virtual PMString CreateNewPage(int32 page, IDocument* document, int32 rows, int32 columns,
                                   PMReal columnGutter, PMReal rowGutter, bool fillOrder) = 0;
    virtual void InsertPersistentDataOneObjectCmd(const UIDRef& item, PMString label) = 0;
    virtual void DoOpenCmd(PMString) = 0;
    virtual void InsertSelectedFramesWithTextCmd(PMString itemName, UIDList frames) = 0;
    virtual int32 ShowMsg() = 0;
    // Writes the page file of the spread's preview frames through the engine's own save
    // dialog, starting from pageFile; pageFile = the chosen path, empty on cancel.
    virtual void SavePageDesignCmd(IDocument* document, int32 page, PMString& pageFile,
                                   PMString templateName) = 0;
    virtual int32 DeletePreview() = 0;
    virtual PMString GetGrid() = 0;
    virtual int32 CreateCatalog(IDocument* document, int32 showProgress, PMString catalogueFile,
                                int32 page, PMString logPath, PMReal horizontalScale,
                                PMReal verticalScale, PMString databaseSettings) = 0;
    virtual int32 CreateCatalogFromCalc(IDocument* document, int32 showProgress,
                                        PMString catalogueText, WideString recordData, int32 page,
                                        PMString logPath, PMReal horizontalScale,
                                        PMReal verticalScale, PMString databaseSettings) = 0;
    virtual int32 CreateCatalogWithGrid(IDocument* document, int32 showProgress, int32 rows,
                                        int32 columns, PMReal columnGutter, PMReal rowGutter,
                                        PMString itemDesign, int32 page, bool fillOrder,
                                        PMString logPath, PMReal horizontalScale,
                                        PMReal verticalScale, PMString databaseSettings) = 0;
    virtual int32 CreateCatalogRubber(IDocument* document, int32 showProgress, int32 page,
                                      PMString calcStyle, PMString logPath, PMReal horizontalScale,
                                      PMReal verticalScale, ITextModel* story,
                                      PMString databaseSettings) = 0;
    virtual int32 CreateCatalogCoords(IDocument* document, int32 showProgress, int32 page,
                                      PMString calcStyle, PMString logPath, PMReal horizontalScale,
                                      PMReal verticalScale, PMString databaseSettings) = 0;
    virtual int32 UpdateCatalog(IDocument* document, PMString, PMString, bool fileBaseChosen,
                                PMString fileBase) = 0;
    virtual void SetData(int32, int32, PMReal, PMReal) = 0;
    virtual void UpdateKestrixDroplist() = 0;
    virtual void ShowPersistData() = 0;
    virtual void HidePersistData() = 0;
    virtual void ExportTextAllFrames(IDocument*, WideString&) = 0;
    virtual void SaveCalcStyle(PMString, PMString) = 0;
    virtual int32 CalcCatalog(IDocument* document, int32 showProgress, int32 page,
                              PMString calcStyle, PMString logPath, PMReal horizontalScale,
                              PMReal verticalScale, ITextModel* story,
                              PMString databaseSettings) = 0;
};
