// A stand-in for the build engine's remote object, loaded only by the palette's tests: its
// page-design save asks for the file like the engine (kind "DKP4", starting from the given
// path) and writes one item line that records what it was given.
#include "CPMUnknown.h"
#include "DorvelDialogHandlers.h"
#include "IKxMainRemote.h"
#include "ImplementationFactory.h"

// Has to be the number that the interface table in Resources.cpp gives for the remote interface;
// with two different numbers the host could not match them.
inline constexpr ImplementationID kKxMainStandInRemoteImpl{0x7C209};

// SavePageDesignCmd is the one override that does something. The others take their arguments and
// give back an empty string, zero or nothing, so the palette can call them without an effect.
class KxMainStandInRemote : public CPMUnknown<IKxMainRemote>
{
public:
    using CPMUnknown::CPMUnknown;

    PMString CreateItemPreview(PMString) override { return {}; }
    PMString CreatePagePreview(int32, IDocument*, int32, PMString) override { return {}; }
    PMString CreateNewPage(int32, IDocument*, int32, int32, PMReal, PMReal, bool) override
    {
        return {};
    }
    void InsertPersistentDataOneObjectCmd(const UIDRef&, PMString) override {}
    void DoOpenCmd(PMString) override {}
    void InsertSelectedFramesWithTextCmd(PMString, UIDList) override {}
    int32 ShowMsg() override { return 0; }
    // Builds one tab-separated line ended by \r and hands it to the save dialog. With a document,
    // page 1 and template T it starts with Preview, 1, 0, 100, 100, 1 and has T near its end.
    void SavePageDesignCmd(IDocument* document, int32 page, PMString& pageFile,
                           PMString templateName) override
    {
        // Only whether a document was given is recorded; the document itself is not read.
        PMString line(document != nullptr ? "Preview" : "NoDocument");
        line.Append("\t");
        line.AppendNumber(page);
        // The run of tabs stands for empty fields that put the template name in its column; one
        // tab more or less would shift it.
        line.Append("\t0\t100\t100\t1\t\t\t\t\t\t\t\t\t\t\t");
        line.Append(templateName);
        line.Append("\t\t\r");
        DorvelSaveFileDialog(line, "DKP4", pageFile);
    }
    int32 DeletePreview() override { return 0; }
    PMString GetGrid() override { return {}; }
    int32 CreateCatalog(IDocument*, int32, PMString, int32, PMString, PMReal, PMReal,
                        PMString) override
    {
        return 0;
    }
    int32 CreateCatalogFromCalc(IDocument*, int32, PMString, WideString, int32, PMString, PMReal,
                                PMReal, PMString) override
    {
        return 0;
    }
    int32 CreateCatalogWithGrid(IDocument*, int32, int32, int32, PMReal, PMReal, PMString, int32,
                                bool, PMString, PMReal, PMReal, PMString) override
    {
        return 0;
    }
    int32 CreateCatalogRubber(IDocument*, int32, int32, PMString, PMString, PMReal, PMReal,
                              ITextModel*, PMString) override
    {
        return 0;
    }
    int32 CreateCatalogCoords(IDocument*, int32, int32, PMString, PMString, PMReal, PMReal,
                              PMString) override
    {
        return 0;
    }
    int32 UpdateCatalog(IDocument*, PMString, PMString, bool, PMString) override { return 0; }
    void SetData(int32, int32, PMReal, PMReal) override {}
    void UpdateKestrixDroplist() override {}
    void ShowPersistData() override {}
    void HidePersistData() override {}
    // Leaves the caller's text as it was.
    void ExportTextAllFrames(IDocument*, WideString&) override {}
    void SaveCalcStyle(PMString, PMString) override {}
    int32 CalcCatalog(IDocument*, int32, int32, PMString, PMString, PMReal, PMReal, ITextModel*,
                      PMString) override
    {
        return 0;
    }
};

// Ties the class to its implementation number, so that the host can create it for the remote
// interface.
CREATE_PMINTERFACE(KxMainStandInRemote, kKxMainStandInRemoteImpl)
