// The palette's way to the build engine and the document input and output plug-in: previews of
// designs, deleting previews, text into preview frames, opening and saving documents. Each call
// creates the other plug-in's remote object, calls one operation and releases it; without the
// plug-in nothing more happens, without an alert.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

void DeletePreviewCmd();
// Places the item design of that name on the active page, its items labelled 1-Preview, ...
PMString CreateItemPreviewCmd(PMString itemDesign);
// The boxes of the page file on the active page. With Option/Alt held the page design's
// template is opened first and the preview goes into it.
PMString CreatePagePreviewCmd(PMString pageFile);
// An empty grid of preview boxes on the active page (Option/Alt: row by row).
PMString CreateNewPageCmd();
void InsertSelectedFramesWithText(PMString text, UIDList frames);
// Opens the document at path in a window (path + ".indd" when no file is at path); a document
// already open from that file is brought to the front instead. False when the file could not be
// opened (the host has told the user why).
bool DoOpen(PMString path);
// DoSave, the save of the front document, is with the design saves (KxUISaveDesigns.h).

// A template name from a page file, accepted only as a plain file name of the template folder.
bool IsPlainTemplateName(const PMString& name);
