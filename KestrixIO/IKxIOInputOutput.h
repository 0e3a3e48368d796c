// IKxIOInputOutput: the service through which the other plug-ins open, save and close
// documents, change page size and margins, export PDF, EPS, SWF and JPEG, print, and list the
// application's PDF presets, print styles and preflight profiles. Callers create it with
// CreateObject(kKxIOInputOutputBoss, IID_IKXIOINPUTOUTPUT), call one operation and release it.
//
// The order of the operations is the contract the callers are compiled against: do not reorder
// them. Every operation but GetStyleList answers 0 when it did what was asked and 1 when it
// failed; the exports, OpenDocWithOutWindow, SaveDocAs and CloseDoc write each failure as a line
// to the log file whose path comes last (no log for an empty path).
#pragma once

#include "IPMUnknown.h"
#include "KxIOID.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// SaveDocAs's answer when it failed and the host's own save interface has told the user why.
constexpr int32 kKxIOFailureShown = 2;

class IKxIOInputOutput : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXIOINPUTOUTPUT;

    // Does nothing; 0.
    virtual int32 ShowMsg() = 0;
    // Every page of the document to EPS: the first page to path, page n to the name with "_n"
    // before its extension. pages and the int32 are not used.
    virtual int32 ExportAsEPS(IDocument* document, PMString path, PMString pages, int32 unused,
                              PMString logPath) = 0;
    // The pages ("ALL", "" or numbers separated by ",") to one SWF file, at scale percent when
    // the scale is above 1, else fitted to the named screen size.
    virtual int32 ExportAsSWF(IDocument* document, PMString path, PMReal scale, PMString sizeName,
                              PMString pages, PMString logPath) = 0;
    // The pages to one PDF file with the named preset, or one file "<base>-<n>.pdf" per page.
    virtual int32 ExportAsPDF(IDocument* document, PMString path, PMString presetName,
                              PMString pages, bool onePerPage, PMString logPath) = 0;
    // Prints the pages with the named print style, as one job or one job per page; a job with a
    // path writes PostScript to it (per page "<path>-<n>.ps"), without one it goes to the printer.
    virtual int32 ExportAsPRINT(IDocument* document, PMString path, PMString printStyleName,
                                PMString pages, bool onePerPage, PMString logPath) = 0;
    // One JPEG "<base>-<n>.jpg" per page: scale in percent (0 fits the first page into the
    // bounds), resolution in pixels per inch; the first page, every page, or the selection.
    virtual int32 ExportAsJPG(IDocument* document, PMString path, const PMReal& scale,
                              const PMReal& unused, const PMReal& resolution, bool allPages,
                              bool unused2, PMString pages, PMReal heightBound, PMReal widthBound,
                              PMString logPath) = 0;
    // A JPEG at 72 pixels per inch, scaled by scale: of a page item whole (the four values are
    // not used), or of the rectangle of a spread given by its top, left, bottom and right in
    // pasteboard coordinates. Nothing is left at path when it fails.
    virtual int32 ExportItemsAsJPG(PMString path, const UIDRef& item, PMReal top, PMReal left,
                                   PMReal bottom, PMReal right, PMReal scale) = 0;
    // Opens the document file without a window and without any dialog; document receives it
    // and is left as it was on failure.
    virtual int32 OpenDocWithOutWindow(UIDRef& document, PMString path, PMString logPath) = 0;
    // Opens the document file in a layout window; document receives it and is left as it was
    // on failure (the host's global error code is then 1).
    virtual int32 OpenDocWithWindow(UIDRef& document, PMString path) = 0;
    // Does nothing; 0.
    virtual int32 SaveDoc(IDocument* document) = 0;
    // Saves the document under path, without any dialog. A failure is 1, or kKxIOFailureShown
    // when the host's second save, with its own interface, has already told the user why.
    virtual int32 SaveDocAs(const UIDRef& document, PMString path, PMString logPath) = 0;
    // Closes the document; one the host does not let close stays open.
    virtual int32 CloseDoc(const UIDRef& document, PMString logPath) = 0;
    // The names, each followed by CR: "PREFLIGHT" the preflight profiles, "PRINT" the print
    // styles, any other kind the PDF export presets.
    virtual PMString GetStyleList(PMString kind) = 0;
    // The four margins (left, top, right, bottom) on the document's margin preferences and its
    // first page, then the page size height by width.
    virtual int32 ModifyPageAndMarginsDoc(UIDRef& document, PMReal margin1, PMReal margin2,
                                          PMReal margin3, PMReal margin4, PMReal height,
                                          PMReal width) = 0;
};
