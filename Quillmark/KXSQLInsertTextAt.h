// InsertTextAt: one undoable text insertion (the build engine compiles it too).
#pragma once

#include "WideString.h"

class ITextModel;

// Inserts a copy of the text before position by one text-model command; reports nothing.
void InsertTextAt(ITextModel* story, long position, WideString text);
