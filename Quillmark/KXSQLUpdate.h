// The update engine's passes over linked page items.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDocument;

// Refreshes the listed linked items from the settings stored in each; product is the caller
// ("Quillmark" from the palette and the idle task, "Kestrix" from the build engine).
void UpdateItemsInList(IDocument* document, UIDList items, bool fileBaseChosen,
                       PMString fileBase, PMString product);

// Merges one record into the listed items. For now the record is merged into the stories of the
// text frames and text on paths of the list; buttons, images, barcodes, inline items and object
// settings follow with the update engine.
void MergeItemsInList(IDocument* document, UIDList items, WideString header, WideString record,
                      PMString key, PMString settings, WideString wordStyling, PMString product);

// Merges the given record into every item of the list (linked or not); with relink, each item's
// data string takes the given key and settings. Items follow the items they follow.
void UpdateItemsInListNewID(IDocument* document, UIDList items, WideString header,
                            WideString record, PMString key, PMString settings, bool relink,
                            PMString product);
// Gives item i of the list record line i of recordLines (TAB-separated values, each line ended
// by CR; with no ID field in the settings the first line is skipped): its key is the line's
// value of the ID field. Items without a line and lines without an item are left out.
void UpdateItemsInListNewIDServer(IDocument* document, UIDList items, WideString headerLine,
                                  WideString recordLines, PMString key, PMString settings,
                                  bool relink, PMString product);
