// A stand-in for the build engine's remote object, loaded only by the palette's tests: its
// page-design save asks for the file like the engine (kind "DKP4", starting from the given
// path) and writes one item line that records what it was given. The builds, update, previews
// and labels append one line each, their arguments separated by "|", to the file named by the
// environment variable KXMAIN_STAND_IN_CALLS (when set).
#include "CPMUnknown.h"
#include "DorvelDialogHandlers.h"
#include "IDocument.h"
#include "IKxMainRemote.h"
#include "ITextModel.h"
#include "ImplementationFactory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

inline constexpr ImplementationID kKxMainStandInRemoteImpl{0x7C209};

namespace
{
void Put(std::ostringstream& out, const PMString& text)
{
    out << '|' << text.GetUTF8String();
}
void Put(std::ostringstream& out, IDocument* document)
{
    out << '|' << (document ? "doc" : "none");
}
void Put(std::ostringstream& out, ITextModel* story)
{
    out << '|' << (story != nullptr ? "story " + std::to_string(story->TotalLength()) : "no story");
}
void Put(std::ostringstream& out, bool flag)
{
    out << '|' << (flag ? "true" : "false");
}
template <class T> void Put(std::ostringstream& out, const T& value)
{
    out << '|' << value;
}

template <class... Args> void Record(const char* operation, const Args&... args)
{
    const char* path = std::getenv("KXMAIN_STAND_IN_CALLS");
    if (path == nullptr)
        return;
    std::ostringstream line;
    line << operation;
    (Put(line, args), ...);
    std::ofstream(path, std::ios::app) << line.str() << '\n';
}
} // namespace

class KxMainStandInRemote : public CPMUnknown<IKxMainRemote>
{
public:
    using CPMUnknown::CPMUnknown;

    PMString CreateItemPreview(PMString) override { return {}; }
    PMString CreatePagePreview(int32 page, IDocument* document, int32 progress,
                               PMString pageFile) override
    {
        Record("CreatePagePreview", page, document, progress, pageFile,
               document != nullptr ? document->GetDocumentName() : PMString());
        return {};
    }
    PMString CreateNewPage(int32 page, IDocument* document, int32 rows, int32 columns,
                           PMReal columnGutter, PMReal rowGutter, bool columnFirst) override
    {
        Record("CreateNewPage", page, document, rows, columns, columnGutter, rowGutter,
               columnFirst);
        return {};
    }
    void InsertPersistentDataOneObjectCmd(const UIDRef&, PMString label) override
    {
        Record("Label", label);
    }
    void DoOpenCmd(PMString) override {}
    void InsertSelectedFramesWithTextCmd(PMString, UIDList) override {}
    int32 ShowMsg() override { return 0; }
    void SavePageDesignCmd(IDocument* document, int32 page, PMString& pageFile,
                           PMString templateName) override
    {
        PMString line(document != nullptr ? "Preview" : "NoDocument");
        line.Append("\t");
        line.AppendNumber(page);
        line.Append("\t0\t100\t100\t1\t\t\t\t\t\t\t\t\t\t\t");
        line.Append(templateName);
        line.Append("\t\t\r");
        DorvelSaveFileDialog(line, "DKP4", pageFile);
    }
    int32 DeletePreview() override
    {
        Record("DeletePreview");
        return 0;
    }
    PMString GetGrid() override { return {}; }
    int32 CreateCatalog(IDocument* document, int32 progress, PMString file, int32 page,
                        PMString log, PMReal horizontalScale, PMReal verticalScale,
                        PMString settings) override
    {
        Record("CreateCatalog", document, progress, file, page, log, horizontalScale, verticalScale,
               settings);
        return 0;
    }
    int32 CreateCatalogFromCalc(IDocument*, int32, PMString, WideString, int32, PMString, PMReal,
                                PMReal, PMString) override
    {
        return 0;
    }
    int32 CreateCatalogWithGrid(IDocument* document, int32 progress, int32 rows, int32 columns,
                                PMReal columnGutter, PMReal rowGutter, PMString item, int32 page,
                                bool columnFirst, PMString log, PMReal horizontalScale,
                                PMReal verticalScale, PMString settings) override
    {
        Record("CreateCatalogWithGrid", document, progress, rows, columns, columnGutter, rowGutter,
               item, page, columnFirst, log, horizontalScale, verticalScale, settings);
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
    int32 UpdateCatalog(IDocument* document, PMString log, PMString layer, bool chosen,
                        PMString fileBase) override
    {
        Record("UpdateCatalog", document, log, layer, chosen, fileBase);
        return 0;
    }
    void SetData(int32, int32, PMReal, PMReal) override {}
    void UpdateKestrixDroplist() override {}
    void ShowPersistData() override {}
    void HidePersistData() override {}
    void ExportTextAllFrames(IDocument*, WideString&) override {}
    void SaveCalcStyle(PMString, PMString) override {}
    int32 CalcCatalog(IDocument* document, int32 progress, int32 page, PMString style, PMString log,
                      PMReal horizontalScale, PMReal verticalScale, ITextModel* story,
                      PMString settings) override
    {
        Record("CalcCatalog", document, progress, page, style, log, horizontalScale, verticalScale,
               story, settings);
        return 0;
    }
};

CREATE_PMINTERFACE(KxMainStandInRemote, kKxMainStandInRemoteImpl)
