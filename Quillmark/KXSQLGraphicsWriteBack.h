// Write-back of what a user changed on the page into the record a linked item came from: the
// file name of a picture placed into a linked frame, the digits of a barcode made in a linked
// barcode's place, and both for the graphics anchored in a story.
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDocument;
class ITextModel;

// Each writes only a linked item (key, settings, a template that is one merge field, for an
// image maybe followed by its placement group) that the user edited since its last merge
// (KXSQLMergedValue.h: a picture other than the one merged, a barcode of another symbol), and
// only while its record holds the value the item was merged from (KXSQLWriteBackPass.h). A
// barcode's digits go in the form the field held: twelve typed digits of an EAN-13 into a field
// of 13 digits with their check digit. Written through the write-back pass under way, or through
// one of their own that tells its outcome.
void UpdateBaseImage(UIDRef item);
void UpdateBaseBarcode(UIDRef item);
// Writes the image names and barcode digits of the graphics anchored in story[start,
// start + length).
void GetInlineBaseUpdateGraphics(IDocument*, UIDRef, ITextModel* story, WideString, WideString,
                                 int32 start, int32 length, PMString, PMString, bool);
