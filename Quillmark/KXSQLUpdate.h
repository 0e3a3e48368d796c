// The update engine's passes over linked page items.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// Refreshes the listed linked items from the settings stored in each; product is the caller
// ("Quillmark" from the palette and the idle task, "Kestrix" from the build engine).
void UpdateItemsInList(IDocument* document, UIDList items, bool fileBaseChosen,
                       PMString fileBase, PMString product);
