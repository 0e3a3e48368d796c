// The palette's list widget (0xAFE32) as a flat list of rows: filling it from a line list,
// reading the selected rows, switching the row style and taking the changed rows of the
// update-status report. A row is its entry text, TAB and its number counted from 1.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "UIDRef.h"

// Replaces the rows by the entries of list (each ended by CR; text after the last CR is not
// listed). More than 10,000 entries list 9,999.
void CreateStringListData(PMString list);
// The selected rows' texts in list order, each followed by CR; empty when none is selected.
void GetSelectedListBoxItem(PMString& out);
// "List", "Norm", "Large", "Tile" or "UpdateStatus"; any other text changes nothing.
void ChangePaletteRows(PMString style);
// Update-status rows: appends the UIDs of the rows whose record changed after their last merge
// to out and keeps only the other rows in the list.
void GetAllListBoxItem(UIDList& out);
// The document the update-status list was made for (set by the UpdateStatus mode; compared,
// never used: it may have been closed since).
void SetUpdateStatusDataBase(const IDataBase* dataBase);
bool IsUpdateStatusDataBase(const IDataBase* dataBase);
