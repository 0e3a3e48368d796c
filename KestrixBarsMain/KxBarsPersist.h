// Reading and writing the barcode data string of page items through IKxBarsLblData and the
// set-data command (class kKxBarsLblCmdBoss), so that every write can be undone.
#pragma once

#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

// out = the item's barcode data string; empty for a reference without database or an item
// without IKxBarsLblData.
void GetPersistBarData(UIDRef item, PMString& out);
// Stores the text on the item with width 160, size 12 and visibility 1 through the set-data
// command; nothing for an item without IKxBarsLblData. Returns the command's result (kFailure
// when it could not be made; the warning "kKxBarsLblLabelCommandFailedErrorKey" is then shown
// unless `quiet`).
ErrorCode SetPersistBarData(UIDRef const& item, PMString text, bool quiet = false);

// Lists of items for the scripting property.
class KxBarsPersistHelper
{
public:
    virtual ~KxBarsPersistHelper() = default;
    // Whether one item of the list carries IKxBarsLblData.
    virtual bool16 HasKxBarsData(UIDList const& items);
    // Appends each distinct data string of the items, in order of first appearance.
    virtual void GetKxBarsData(UIDList const& items, K2Vector<PMString>& out);
    // Removes the items without IKxBarsLblData.
    virtual void FilterForKxBarsData(UIDList& items);
    // Stores the text on every item of the list (width 160, size 12, visibility 0) in one
    // command; its result, kFailure for an empty list or when the command cannot be made.
    virtual ErrorCode ProcessKxBarsSetDataCmd(UIDList const& items, PMString const& text);
};
