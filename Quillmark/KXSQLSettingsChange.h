// Moving linked page items to other connection settings: the database settings string stored in
// each item's page-item data string is replaced, whole or one group of values, and nothing else
// changes; the next update pass fetches the items' records with the new settings.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// Modes: 0 (and any value other than 1 to 4) stores `settings` itself; 1 takes the connection
// values 1-7, 10-12, 16 and 19; 2 the grouping values 14 and 15; 3 the word-styling file, the
// folders and the scripts (13, 17-20); 4 the word-styling file and the date field (13, 22). The
// other values stay the item's. Items without stored settings are passed over. Stored settings
// keep value 4 (password) empty.
void ChangeDatabaseSettingToNewDatabaseSettings(IDocument* document, UIDList items,
                                                PMString settings, int32 mode);
