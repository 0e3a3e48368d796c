// Page selections and per-page file names, shared by the PDF, print, SWF and JPEG exports.
//
// A selection text is "ALL" or empty for every page, or page numbers counted from 1 separated
// by "," (a trailing "," adds no entry). An entry that is not a whole number from 1 to the page
// count is skipped; the first number beyond the page count ends the selection.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class IDocument;

// "ALL" or an empty text.
bool SelectsEveryPage(const PMString& pages);

// The page numbers (counted from 1) that the selection names, in its order.
std::vector<int32> SelectedPageNumbers(const PMString& pages, int32 pageCount);

// Appends every page of the document, first to last, to pages; nothing when the document, its
// page list or its database is missing.
void GetPageList(IDocument* document, UIDList& pages);

// The path with the extension of its file name cut (the folders keep their "."s):
// "/a.b/cat.pdf" gives "/a.b/cat".
PMString PerPageBase(const PMString& path);

// base + "-" + number + extension, e.g. "/out/cat-2.pdf".
PMString PerPagePath(const PMString& base, int32 number, const char* extension);
