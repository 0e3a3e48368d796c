// The data problems that a build does not stop for but a user must hear of: lines of a file
// base without a key (which place no card), blank records, duplicate keys, merge fields the data
// lacks, pre- and post-scripts that were not run (and why), and, on the built pages, pictures
// that could not be placed (by the file looked at, with the near matches of its folder, or once
// for an image folder that does not exist) or were refused (for leaving the image folder or
// holding a NUL character), and EAN codes the barcode engine refused or corrected.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>
#include <vector>

class IDocument;

struct CatalogueData
{
    WideString header; // the field names, each followed by CR (the last may lack it)
    WideString data;   // result text: one line per record, values separated by TAB
    PMString idField;
    PMString fileBase; // the file base read, for a "File" base; empty for other bases
    PMString settings; // the database settings string of the build
};

// One line per kind of problem of the catalogue built from base and the item design snippet
// design into document, e.g. "1 picture missing: /pictures/p05.png (K005)"; empty when there is
// none.
std::vector<std::string> CatalogueProblems(IDocument* document, const CatalogueData& base,
                                           const PMString& design);
