// Clicks in the palette's list. In the UpdateStatus mode a row shows its page item's spread and
// selects the item alone; in every other mode the row's name becomes a merge tag in the text
// selection or in the selected frames and barcodes.
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "UIDRef.h"

// What a click on the list does with its first selected row, by CurrentPanelView.
void HandleListBoxSelection();
// True when the barcode engine holds barcode data for the item (false without the engine).
bool HasBarCodeData(UIDRef item);

// The document the update-status list was made for (set by the UpdateStatus mode; compared,
// never used: it may have been closed since).
void SetUpdateStatusDataBase(const IDataBase* dataBase);
bool IsUpdateStatusDataBase(const IDataBase* dataBase);
// The page item an update-status row stands for: only while the list's document is in front,
// the row's UID (field 4) is a live page item there and still linked to the row's record key
// (field 1); the empty reference otherwise.
UIDRef UpdateStatusRowItem(const PMString& row);
