// The suite's helpers for the look of page items: colour swatches, fill, stroke and stroke
// weight, object styles, table styles, text put into frames, fitting frames to their content
// and the vertical justification of text frames. Every change goes through a host command.
#pragma once

#include "IDataBase.h"
#include "PMReal.h"
#include "PMString.h"

class IDocument;
class IMultiColumnTextFrame;
class IWorkspace;

// The document's swatch of that name; kInvalidUID when none.
UID GetColorUID(IDocument* document, PMString name);
// Creates an RGB swatch of that name unless one exists.
void CreateColors(IDocument* document, const PMString& name, PMReal red, PMReal green, PMReal blue);
// Fills the item with the named swatch, creating the preview colour of that name first when
// the document lacks it ("PreviewBlue", "PreviewRed", any other name light green).
void GetAndApplyColorUID(IDocument* document, UIDRef item, PMString swatchName);
// Fill or stroke colour of the item; nothing for kInvalidUID.
void ApplyFillColor(UIDRef item, UID swatch);
void ApplyStrokeColor(UIDRef item, UID swatch);
// Stroke weight of the item; an information alert when the host gives no command for it.
void ApplyStrokeSize(UIDRef item, PMReal weight);

// name = the item's object style; unchanged when it has none that is found.
void GetObjectStyle(IDocument* document, UIDRef item, PMString& name);
// out = the first object style of that name; unchanged when none (the database is not used).
void GetObjectStyleUID(IWorkspace* workspace, UID& out, PMString name, IDataBase* dataBase);
// A new object style of that name based on "[Normal Graphics Frame]".
void CreateObjectStyle(PMString name, IWorkspace* workspace, IDataBase* dataBase);
// Applies the named object style, creating it first when missing; "None" and the empty name
// create and apply nothing.
void SetObjectStyle(IDocument* document, UIDRef item, PMString name);
// The item's object style name ("" when none), fill and stroke swatch names ("None" when none)
// and stroke weight (unchanged for an item without graphic attributes).
void GetBasicElementStyle(IDocument* document, UIDRef item, PMString& fill, PMString& stroke, PMReal& weight,
    PMString& objectStyle);
// Writes the four values back: object style, fill, stroke weight, stroke (colours whose names no
// swatch bears are left as they are).
void SetBasicElementStyle(IDocument* document, UIDRef item, PMString fill, PMString stroke, PMReal weight,
    PMString objectStyle);
// Whether a fill of the swatch of that name shows nothing on the page: "None" (no fill) and
// "Paper" (the paper's own colour). No scanner reads bars filled so.
bool IsInvisibleFill(const PMString& swatchName);
// out = the table style of that name (kInvalidUID when none); unchanged without table styles.
void GetTableStyleUID(IWorkspace* workspace, UID& out, PMString name, IDataBase* dataBase);

// Resizes a graphic frame to its content; nothing for other items.
void FitFrameToContent(UIDRef item);
// Puts the text at the start of the frame's story; a frame without a story is left alone.
void TextToFrame(UIDRef frame, PMString text);
// The frame's multi-column text frame, not referenced for the caller (the document keeps it);
// nil when the frame has none.
IMultiColumnTextFrame* GetMCTextFrame(UIDRef frame);
// Vertical justification of the text frame: 1 top, 2 centre, 3 bottom, 4 justify, other codes
// centre. Set directly, without a command: not undoable by itself.
void ApplyVerticalAlignmentCmd(UIDRef frame, int code);
