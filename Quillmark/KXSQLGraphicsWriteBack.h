// Write-back of what a user changed on the page into the record a linked item came from: the
// file name of a linked image, the digits of a linked barcode, and both for the graphics
// anchored in a story.
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDocument;
class ITextModel;

// Fields whose write the data source refused, each followed by CR; the write-back adds to it.
// Each writes only a linked item (key, settings, a template that is one merge field, for an
// image maybe followed by its placement group) whose value differs from the record's.
void UpdateBaseImage(UIDRef item, PMString* refused = nullptr);
void UpdateBaseBarcode(UIDRef item, PMString* refused = nullptr);
// Writes the image names and barcode digits of the graphics anchored in story[start,
// start + length).
void GetInlineBaseUpdateGraphics(IDocument*, UIDRef, ITextModel* story, WideString, WideString,
                                 int32 start, int32 length, PMString, PMString, bool,
                                 PMString* refused = nullptr);
