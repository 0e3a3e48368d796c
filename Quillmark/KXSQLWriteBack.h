// Writing what the user changed on the page back into the linked records: tagged text, images,
// barcodes and anchored graphics; afterwards each linked item's date stamp follows its record.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// Writes back the edited values of every linked item of the list (unlinked items and items the
// host cannot reach are passed over, the pass goes on; KXSQLWriteBackPass.h tells what is
// written and what the user is told), in one pass that ends after the item in hand when the
// user cancels it or the script that started it must stop. Leaves kFailure in the host's error
// code (outside a command) when an edit was not written, so that an action that ran it
// answers false.
void UpdateBaseFromList(IDocument* document, UIDList items);
// Every linked item of the document (groups by their members).
void ExportTextAllFrames(IDocument* document);
