// ChangeToInline: makes a free page item an inline object anchored in a story.
#pragma once

#include "BaseTypes.h"
#include "UIDRef.h"

// Takes the item out of the layout, inserts the anchor character U+FFFC at position and anchors
// the item there; the text that stood at position follows the anchor. Nothing when the story is
// no text model or the item no page item; the item is put back where it was when the anchor
// cannot be made.
void ChangeToInline(const UIDRef& story, const int32& position, const UIDRef& item);
