// The palette's list (widget 0xAFE32): filling it from a line list, reading its selection,
// switching its row style, collecting the update-status rows that need an update, and the
// design file a row names. Every function does nothing (or alerts, as noted) when the palette
// panel, the list or one of its interfaces is missing; the rows are only stored at the end.
#pragma once

#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

// Replaces the rows by the entries of list (each entry ended by CR): each row is the entry, a
// TAB and its number from 1. More than 10,000 entries keep the first 9,999. A single empty
// entry gives no row. Alerts "No treeWidget", "No iListData", "No treeMgr".
void CreateStringListData(PMString list);
// out = the entries of the selected rows in selection order, each ended by CR; empty when none.
void GetSelectedListBoxItem(PMString& out);
// The list's rows as they stand; empty without the list (no alert).
K2Vector<PMString> GetListBoxRows();
// On the update-status list: appends to out the UIDs (field 4) of the rows whose record changed
// after the item's last merge, and keeps only the other rows. Alerts "No treeWidget",
// "No iListData".
void GetAllListBoxItem(UIDList& out);
// "List", "Norm", "Large", "Tile" or "UpdateStatus" (case-sensitive); any other text changes
// nothing. Alerts "No panelData", "No treeWidget".
void ChangePaletteRows(PMString style);

// Field n (from 1) of a TAB-separated row.
PMString RowField(const PMString& row, int32 n);
// The item design file a row names: field 1 in the design folder, with ".inds" or ".idms"
// appended when the name is given without its extension.
PMString DesignFileOfRow(const PMString& row);
