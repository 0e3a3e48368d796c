// The palette's design-file drop-down lists: the one-level folder scan that finds the files of
// each list, the fixed entries heading each list, filling a list and choosing its entry.
#pragma once

#include "IDTypes.h"
#include "PMString.h"

#include <span>
#include <string_view>

class IPanelControlData;

// The fixed entries that head the list of the widget, in order (none for unknown widgets).
std::span<const std::string_view> DropListHeadEntries(const WidgetID& widget);

// list = the names of the widget's files in folder, each followed by CR (page lists: page
// files, then "-" and the catalogue files when there are any). Files are known by extension;
// names beginning "." and folders are skipped. Empty for an empty or unreadable folder and for
// widgets without files.
void FindAnyDropListContent(PMString folder, PMString& list, int32 widget);
// Refills the widget's drop-down from its head entries and list (empty entries skipped) and
// selects the last entry equal to selected, else the head prompt (index 0); without
// notification. Nothing when the panel, the widget or its list interfaces are missing.
void FillTextInDropList(PMString list, int32 widget, PMString selected, IPanelControlData* panel);
// Scans folder for the widget and refills it (FindAnyDropListContent, FillTextInDropList).
void MaintainAnyDropLists(PMString folder, int32 widget, PMString selected,
                          IPanelControlData* panel);
