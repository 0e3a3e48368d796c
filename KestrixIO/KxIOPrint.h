// Printing, EPS export and SWF export.
#pragma once

#include "PMReal.h"
#include "PMString.h"

#include "UIDRef.h"

class IDocument;
class IPageList;

// Prints the selection with the print style: one job, or one job per page. A job with a path
// writes PostScript to it ("<path>-<n>.ps" per page); without a path it goes to the printer of
// the style. 0, or 1 when a job failed (each failure logged).
int32 PrintPages(IDocument* document, const PMString& path, const PMString& styleName,
                 const PMString& pages, bool onePerPage, const PMString& logPath);

// One print job: 0, or 1 after a logged failure.
int32 CreateAndProcessPrintCmd(const PMString& path, IDocument* document, const PMString& styleName,
                               const PMString& pages, const PMString& logPath);

// Every page of the document to EPS at path (page n to the name with "_n"): 0, or 1 logged.
int32 CreateAndProcessExportEPSCmd(IDocument* document, const PMString& path,
                                   const PMString& logPath);

// 1 when one of the pages is a left or right page (of facing pages), else 0.
int16 FacingPagesFlag(IPageList* pageList, const UIDList& pages);

// The index of a SWF screen-size name in the host's fit-to list; 7 for any other name.
int32 SWFSizeIndex(const PMString& sizeName);

// The selection to one SWF file at scale percent (above 1) or fitted to the named size.
// 0, or 1 after a logged failure.
int32 CreateAndProcessExportSWFCmd(IDocument* document, const PMString& path, PMReal scale,
                                   const PMString& sizeName, const PMString& pages,
                                   const PMString& logPath);
