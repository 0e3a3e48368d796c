// The data problems that a build does not stop for but a user must hear of, told after the fact
// for a built document in the build engine's words (KestrixMain/KxMainDataProblems.h): lines of
// a file base without a key (which place no card), a script base's lines after the last record
// end of its data (no records), blank records, duplicate keys, values too
// long to merge or standing in quotes, merge fields the data lacks, pre- and post-scripts that
// were not run (and why), and, on the built pages, pictures that could not be placed or were
// refused, and EAN codes the barcode engine refused or corrected.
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
    PMString settings; // the database settings string of the build
    // What the read left out by its base's line rule (IKXCOBaseCheck::WhatWasLeftUnread), or empty.
    PMString leftUnread;
};

// One line per kind of problem of the catalogue built from base and the item design snippet
// design into document, e.g. "1 picture missing: /pictures/p05.png (K005)"; empty when there is
// none.
std::vector<std::string> CatalogueProblems(IDocument* document, const CatalogueData& base,
                                           const PMString& design);
