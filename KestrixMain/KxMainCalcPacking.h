// Record packing: each record's item placed in the next free block of cells of the page grid,
// page after page, as item lines of a catalogue text.
#pragma once

#include "KxMainCellGrid.h"
#include "PMReal.h"
#include "PMString.h"
#include "WideString.h"

#include <vector>

class IDocument;

namespace kxmain
{

// What the calculation run prepares for the packing, and the texts it extends.
struct PackingInput
{
    IDocument* document = nullptr;
    int32 showProgress = 0;
    PMString logPath;
    // The calc style.
    int32 rows = 0;
    int32 columns = 0;
    PMReal columnGap = 0;
    PMReal rowGap = 0;
    bool savePagesOnly = false;
    bool fillFreeCells = false;
    bool markPageSide = false;
    int32 minimumExtent = 0;
    int32 continuationExtra = 0;
    PMString heightTemplate;
    PMString widthTemplate;
    PMString keywordTemplate;
    PMString itemTemplate;
    PMString calculationType;
    // Advertisement spaces and page files.
    PMString adFolder;
    PMString adName;
    PMString adExtension;
    PMString designFolder;
    // Geometry from the start page.
    PMReal cellHeight = 0;
    PMReal cellWidth = 0;
    PMReal marginWidth = 0;
    PMReal marginHeight = 0;
    // The records (TAB-separated) and the header with TABs.
    std::vector<WideString> records;
    WideString header;
};

struct PackingOutput
{
    WideString dataText;       // the header line, then every record taken, each ended by CR
    PMString pageLines;        // the item lines of the page being filled
    PMString catalogueText;    // the page-file lines of the finished pages
    PMString pageNames;        // "-1***-2***..."
    PMString side = "Right";
    int32 pageNumber = 1;
    PMString stopReason; // why a record stopped the packing; empty when none did
};

// Packs the records; false when a record stopped the packing (its message is shown or logged).
bool PackRecords(const PackingInput& input, CellGrid& grid, PackingOutput& output);
// Writes the page lines as page pageNumber (ads, page file, names) and starts the next page.
void FinishPage(const PackingInput& input, CellGrid& grid, PackingOutput& output,
                const PMString& keyword);

} // namespace kxmain
