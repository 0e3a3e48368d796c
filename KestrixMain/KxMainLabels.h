// Build labels on page items: writing one label by the label command, and showing or hiding the
// label adornment on items.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

// Gives the item the label (text, width 60, size 12, visibility 1) by one label command.
void InsertPersistentDataOneObject(const UIDRef& item, PMString label);
// Attaches the label adornment to all the items by one command (also for an empty list).
void ShowBuiltOrderPersist(UIDList items);
// Attach (remove) the label adornment on every page item of every page of the front document,
// as one undo step; nothing without a front document or layout view.
void ShowPersistDataCmd();
void HidePersistDataCmd();
