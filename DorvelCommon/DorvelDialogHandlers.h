// The host's file choosers with the suite's file kinds.
#pragma once

#include "PMString.h"

// Asks for a file of `kind` ("Script", "Image", "Text", in either case; other kinds: no filter and
// the default title); path = the chosen file, unchanged on cancel.
void DorvelSelectFile(PMString& path, PMString kind);
// Asks for a folder titled "Choose Folder.."; path = the chosen folder ending with the separator,
// empty on cancel.
void DorvelSelectFolder(PMString& path);
// Asks where to save `text` as a file of `typeCode` (path: the proposed name on entry) and writes
// it there (DorvelSaveFile); path = the chosen path with the kind's extension when it lacks it,
// empty on cancel and when the file could not be written (told in an alert with the host's
// reason: "The file was not saved: ...").
void DorvelSaveFileDialog(PMString text, PMString typeCode, PMString& path);
// The same chooser for any of the suite's kinds, without writing; path = the chosen path with
// the kind's extension when it lacks it, empty on cancel.
void DorvelSaveDialog(PMString& path, PMString kind);
