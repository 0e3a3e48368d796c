// Opening, saving and closing documents through the host's commands and file handler.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

// Opens the file in a layout window; document receives it. 0, or 1 with document unchanged
// (and the host's global error code 1 when a command failed).
int32 CreateAndProcessOpenFileCmd(UIDRef& document, const PMString& path);

// Opens the file without a window or dialog; document receives it. 0, or 1 (logged) with
// document unchanged.
int32 DoOpen(UIDRef& document, const PMString& path, const PMString& logPath);

// Saves the document under path without any dialog; when the host still reports changes it
// could save, saves once more with its full interface (which shows why a save failed). 0, or 1
// (logged) when the save failed.
int32 DoSave(const UIDRef& document, const PMString& path, const PMString& logPath);

// Closes the document; the alert (and log line) "CANT DO THIS FAILED PROCESS Close" when the
// host does not let it close, "FAILED PROCESS Close" when closing failed. 0, or 1.
int32 CreateAndProcessCloseDocCmd(const UIDRef& document, const PMString& logPath);
