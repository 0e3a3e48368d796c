#include "KXSQLUpdate.h"

#include "KXSQLGetSetPrefs.h"

void UpdateItemsInList(IDocument*, UIDList, bool, PMString, PMString)
{
    // The record merge into the items is not part of this build yet; a pass still ends its
    // file-base tables, so the next pass reads the files again.
    DeleteArray();
}
