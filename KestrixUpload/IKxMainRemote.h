// IKxMainRemote as the upload calls it: the catalogue build engine's remote interface, created
// with CreateObject(kKxMainRemoteBoss, IID_IKXMAINREMOTE) for one use. This is the caller's
// view of the build engine's interface (the engine plug-in owns it): every slot in its contract
// order, though the upload calls only InsertPersistentDataOneObjectCmd and DeletePreview.
#pragma once

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

// The signatures below use these two types only as pointers, so forward declarations are enough;
// code that calls through such a pointer must include the full header.
class IDocument;
class ITextModel;

inline constexpr ClassID kKxMainRemoteBoss{0x7C20C};
inline constexpr PMIID IID_IKXMAINREMOTE{0x7C203};

// A virtual call goes by slot position and not by name, so this declaration and the engine's must
// agree on the order, the parameter types and the return types. Inserting, removing or moving a
// function shifts the slots after it, and a call then lands in another function without a compile
// error. The slots the upload does not call must stay for the same reason.
class IKxMainRemote : public IPMUnknown
{
public:
    // UseDefaultIID() lookups take the interface ID from this constant, so callers need not name
    // it.
    static constexpr PMIID kDefaultIID = IID_IKXMAINREMOTE;

    virtual PMString CreateItemPreview(PMString unused) = 0;
    virtual PMString CreatePagePreview(int32 page, IDocument* document, int32 unused,
                                       PMString pageFile) = 0;
    virtual PMString CreateNewPage(int32 page, IDocument* document, int32 rows, int32 columns,
                                   PMReal columnGutter, PMReal rowGutter, bool fillOrder) = 0;
    // Gives the item the build label `label` (width 60, size 12, visible) by command.
    virtual void InsertPersistentDataOneObjectCmd(const UIDRef& item, PMString label) = 0;
    virtual void DoOpenCmd(PMString unused) = 0;
    virtual void InsertSelectedFramesWithTextCmd(PMString itemName, UIDList frames) = 0;
    virtual int32 ShowMsg() = 0;
    virtual void SavePageDesignCmd(IDocument* document, int32 page, PMString& pageFile,
                                   PMString templateName) = 0;
    // Deletes the preview items of the front document's current spread; 0.
    virtual int32 DeletePreview() = 0;
    virtual PMString GetGrid() = 0;
    // `showProgress` is an int32 in this and the other catalogue calls, while `fillOrder` is a
    // bool; changing either type would change the signature that both plug-ins have to share.
    virtual int32 CreateCatalog(IDocument* document, int32 showProgress, PMString catalogueFile,
                                int32 page, PMString logPath, PMReal horizontalScale,
                                PMReal verticalScale, PMString databaseSettings) = 0;
    virtual int32 CreateCatalogFromCalc(IDocument* document, int32 showProgress,
                                        PMString catalogueText, WideString recordData, int32 page,
                                        PMString logPath, PMReal horizontalScale,
                                        PMReal verticalScale, PMString databaseSettings) = 0;
    // Rows and columns are neighbouring int32 values, and the gutters and the scales are
    // neighbouring PMReal pairs, so two swapped arguments compile without a warning; check the
    // order at the call.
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
    virtual int32 UpdateCatalog(IDocument* document, PMString unused1, PMString unused2,
                                bool fileBaseChosen, PMString fileBase) = 0;
    virtual void SetData(int32, int32, PMReal, PMReal) = 0;
    virtual void UpdateKestrixDroplist() = 0;
    virtual void ShowPersistData() = 0;
    virtual void HidePersistData() = 0;
    virtual void ExportTextAllFrames(IDocument* document, WideString& text) = 0;
    virtual void SaveCalcStyle(PMString, PMString) = 0;
    // The parameter and return types are the same as those of CreateCatalogRubber, so if these two
    // slots changed places the call would still look valid and run the other function.
    virtual int32 CalcCatalog(IDocument* document, int32 showProgress, int32 page,
                              PMString calcStyle, PMString logPath, PMReal horizontalScale,
                              PMReal verticalScale, ITextModel* story,
                              PMString databaseSettings) = 0;
};
