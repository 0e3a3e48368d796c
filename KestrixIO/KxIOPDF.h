// Style lists (PDF export presets, print styles, preflight profiles) and PDF export.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// The names of one kind of style, each followed by CR, in the host's order.
PMString GetPDFStyles(const PMString& logPath);
PMString GetPrintStyles();
PMString GetPreflightStyles();

// The pages of the selection to one PDF file with the preset, or one file per page
// ("<base>-<n>.pdf"). 0, or 1 when some file failed (each failure logged).
int32 ExportPagesAsPDF(IDocument* document, const PMString& path, const PMString& preset,
                       const PMString& pages, bool onePerPage, const PMString& logPath);

// One PDF file of the selection's pages: 0, or 1 after a logged failure.
int32 OutputPagesToPDF(const PMString& path, IDocument* document, const PMString& names,
                       const PMString& preset, const PMString& pages, const PMString& logPath);
