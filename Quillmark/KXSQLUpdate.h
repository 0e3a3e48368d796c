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
