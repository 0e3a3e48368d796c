// Writing what the user changed on the page back into the linked records: tagged text, images,
// barcodes and anchored graphics; afterwards each linked item's date stamp follows its record.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class IDocument;
class ITextModel;

// Writes back every linked item of the list (unlinked items and items the host cannot reach
// are passed over, the pass goes on). A data source that cannot be reached is reached once
// (KXSQLWriteBackPass) and told in one alert after the pass; when the data source refused
// writes, one alert after the pass lists the fields.
void UpdateBaseFromList(IDocument* document, UIDList items);
// Every linked item of the document (groups by their members).
void ExportTextAllFrames(IDocument* document);

// Writes the data-tagged runs of the story back to their fields (the tag facade's write-back);
// refused fields are appended, each followed by CR.
void WriteBackTaggedText(ITextModel* story, const PMString& key, const PMString& settings,
                         PMString& refused);
