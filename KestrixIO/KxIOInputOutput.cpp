// The service object of KestrixIO: each operation hands its arguments to the function that
// does the work.
#include "CPMUnknown.h"
#include "IKxIOInputOutput.h"
#include "ImplementationFactory.h"
#include "KxIOChangePage.h"
#include "KxIOExport.h"
#include "KxIOOpenSaveClose.h"
#include "KxIOPDF.h"
#include "KxIOPrint.h"

// Adapter between the interface that callers see and the free functions of the plug-in. It has no
// fields, so one call leaves nothing behind here for the next, and the working functions' status
// or list comes back unchanged. Documents passed by non-const reference are filled in or used by
// those functions.
class KxIOInputOutput : public CPMUnknown<IKxIOInputOutput>
{
public:
    using CPMUnknown::CPMUnknown;

    int32 ShowMsg() override { return 0; }

    int32 ExportAsEPS(IDocument* document, PMString path, PMString, int32,
                      PMString logPath) override
    {
        return CreateAndProcessExportEPSCmd(document, path, logPath);
    }

    int32 ExportAsSWF(IDocument* document, PMString path, PMReal scale, PMString sizeName,
                      PMString pages, PMString logPath) override
    {
        return CreateAndProcessExportSWFCmd(document, path, scale, sizeName, pages, logPath);
    }

    int32 ExportAsPDF(IDocument* document, PMString path, PMString presetName, PMString pages,
                      bool onePerPage, PMString logPath) override
    {
        return ExportPagesAsPDF(document, path, presetName, pages, onePerPage, logPath);
    }

    int32 ExportAsPRINT(IDocument* document, PMString path, PMString printStyleName, PMString pages,
                        bool onePerPage, PMString logPath) override
    {
        return PrintPages(document, path, printStyleName, pages, onePerPage, logPath);
    }

    // The second PMReal and the second bool are unnamed and do not reach the export. The bounds
    // matter when scale is 0, and height comes before width.
    int32 ExportAsJPG(IDocument* document, PMString path, const PMReal& scale, const PMReal&,
                      const PMReal& resolution, bool allPages, bool, PMString pages,
                      PMReal heightBound, PMReal widthBound, PMString logPath) override
    {
        return CreateFirstPagePreview(document, path, scale, resolution, allPages, pages,
                                      heightBound, widthBound, logPath);
    }

    int32 ExportItemsAsJPG(PMString path, const UIDRef& item, PMReal top, PMReal left, PMReal bottom,
                           PMReal right, PMReal scale) override
    {
        return CreateItemPreview(path, item, top, left, bottom, right, scale);
    }

    int32 OpenDocWithOutWindow(UIDRef& document, PMString path, PMString logPath) override
    {
        return DoOpen(document, path, logPath);
    }

    int32 OpenDocWithWindow(UIDRef& document, PMString path) override
    {
        return CreateAndProcessOpenFileCmd(document, path);
    }

    int32 SaveDoc(IDocument*) override { return 0; }

    // Passes on DoSave's status, which can also be kKxIOFailureShown when the save with the full
    // interface was tried and an error remains.
    int32 SaveDocAs(const UIDRef& document, PMString path, PMString logPath) override
    {
        return DoSave(document, path, logPath);
    }

    int32 CloseDoc(const UIDRef& document, PMString logPath) override
    {
        return CreateAndProcessCloseDocCmd(document, logPath);
    }

    // Only the two exact words select another list; any other text, an empty one included, gets
    // the PDF presets.
    PMString GetStyleList(PMString kind) override
    {
        if (kind == PMString("PREFLIGHT"))
            return GetPreflightStyles();
        if (kind == PMString("PRINT"))
            return GetPrintStyles();
        // This method receives no log path, so it hands on an empty one.
        return GetPDFStyles(PMString());
    }

    // Height comes before width, while PageSizeProblem takes width first; all are PMReal, so a
    // swapped pair would still compile.
    int32 ModifyPageAndMarginsDoc(UIDRef& document, PMReal margin1, PMReal margin2, PMReal margin3,
                                  PMReal margin4, PMReal height, PMReal width) override
    {
        return ModifyPageAndMargins(document, margin1, margin2, margin3, margin4, height, width);
    }
};

// Ties the class to its implementation ID, by which the host's object model creates it.
CREATE_PMINTERFACE(KxIOInputOutput, kKxIOInputOutputImpl)
