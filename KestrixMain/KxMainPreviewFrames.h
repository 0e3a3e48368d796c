// Preview frames: coloured text frames that stand for the items of a page design, labelled
// "n-Preview"; their deletion, their item names, and the frames that builds and previews make.
#pragma once

#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// Deletes the preview items on the pages of the front view's spread, and those of the document
// that received the last preview item when it is no longer in front (one undo step each).
void DeletePreviewObjectCmd();
// Notes the document of an item just labelled as a preview.
void NotePreviewPlaced(const UIDRef& item);
// Colours the preview frames of the list for the item name and writes it into them ("Ad" asks
// for an image file per frame); one undo step.
void InsertSelectedFramesWithText(PMString itemName, UIDList frames);
// A text frame with corners (left, top) and (right, bottom) on the spread's page-item layer;
// newFrame is left unchanged when it could not be made.
void CreateBasicTextFrame(IDocument* document, UIDRef spread, PMReal top, PMReal left,
                          PMReal bottom, PMReal right, UIDRef& newFrame, int32 columns,
                          PMReal gutter);
// The image file placed in a graphic frame with those bounds; newFrame unchanged when the file
// is missing or could not be placed.
void CreateBasicImageFrame(IDocument* document, UIDRef spread, PMReal top, PMReal left,
                           PMReal bottom, PMReal right, UIDRef& newFrame, PMString imagePath);

// Label rules: a preview item (deleted with the previews) and a preview frame (named by the
// palette).
bool IsPreviewItemLabel(const PMString& label);
bool IsPreviewFrameLabel(const PMString& label);
// The frame's story text replaced by text (the closing character kept); false without a story.
bool ReplaceFrameText(const UIDRef& frame, const PMString& text);
// The spread's layer for page items: the first document layer's spread layer.
UIDRef PageItemLayerOf(const UIDRef& spread);
