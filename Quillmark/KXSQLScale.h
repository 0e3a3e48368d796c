// Making merged text fit its frame by point size, kerning and leading, within limits from the
// item's object settings (or the palette). Every change is one undoable attribute command over
// the frame's story.
#pragma once

#include "InterfacePtr.h"
#include "PMReal.h"
#include "PMString.h"
#include "TextTypes.h"
#include "UIDRef.h"

class IDataBase;
class IMultiColumnTextFrame;
class ITextModel;

// Fits the story of the text frame: sizes between minSize and maxSize percent of the starting
// size, kerning between minKerning and maxKerning thousandths of an em, leading between
// minLeading and maxLeading percent of the starting leading. 100, 100, 0, 0, 100, 100 change
// nothing. The log path may be empty (then nothing is logged).
void myScaleTextInBox(IDataBase* db, UIDRef& frame, PMReal minSize, PMReal maxSize,
                      PMReal minKerning, PMReal maxKerning, PMReal minLeading, PMReal maxLeading,
                      PMString logPath);
// True when the frame's text does not end inside the frame; composes first.
bool KxIsTextFrameOverset(const InterfacePtr<IMultiColumnTextFrame>& frame);
// Multiplies every point size of the frame's story by percent / 100.
void AjustAllTextPointSize(const InterfacePtr<IMultiColumnTextFrame>& frame, PMReal percent);
// Sets the kerning (thousandths of an em / 1000) or the leading (points) of the whole story.
void AjustTextKerningSize(const InterfacePtr<IMultiColumnTextFrame>& frame, PMReal value);
void AjustTextLeadingSize(const InterfacePtr<IMultiColumnTextFrame>& frame, PMReal value);
// value = the attribute's value in the story's last run of that class; unchanged for an empty
// story.
void GetTextAttrib(ITextModel* story, int32 attributeClass, PMReal& value);
