// The sample catalogue's build and export: checks what the build needs and answers a sentence
// for what is missing, then has the build engine place one item design per record on a grid
// (IKxMainRemote) and the document output write the pages as PDF (IKxIOInputOutput).
#pragma once

#include "PMReal.h"
#include "PMString.h"

#include <string>
#include <vector>

class IDocument;

struct CatalogueRequest
{
    PMString baseSetting; // a base setting of the project settings file "Dorvel Kestrix Prefs.xml"
    PMString design;      // the item design snippet
    int32 rows = 4;
    int32 columns = 1;
    PMString fileBase; // when not empty, read instead of the setting's file base
    PMString pdf;      // when not empty, the PDF the build is for: its folder is checked first
};

// Builds the catalogue into the document from its first page; records = the records placed.
// False with error = the reason when the build was refused or stopped early.
bool BuildCatalogue(IDocument* document, const CatalogueRequest& request, int32& records,
                    PMString& error);

// The data problems of a catalogue built from the request into the document, one line per kind
// (CatalogueCheck.h); false with error = the reason when the base cannot be read.
bool CheckCatalogue(IDocument* document, const CatalogueRequest& request,
                    std::vector<std::string>& problems, PMString& error);

// Writes every page of the document to one PDF file at path; false with error = the reason.
bool ExportCataloguePDF(IDocument* document, const PMString& path, PMString& error);

// A page size and margins, in points.
struct PageSizeRequest
{
    PMReal width = 0, height = 0;
    PMReal top = 0, left = 0, bottom = 0, right = 0;
};

// A request that keeps the document's margins (its margin preferences), without a size.
PageSizeRequest DocumentMargins(IDocument* document);

// Gives the document's pages the size, and its margin preferences and first page the margins,
// through the document output as one undo step; false with error = the reason, nothing changed.
bool SetPageSize(IDocument* document, const PageSizeRequest& request, PMString& error);
