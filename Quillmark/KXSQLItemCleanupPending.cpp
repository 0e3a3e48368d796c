// Stand-ins for the item clean-up helpers until their own source joins this plug-in: nothing
// is deleted, so the object settings that ask for clean-up leave the item as it is. Remove
// this file when KXSQLItemCleanup.cpp is added.
#include "KXSQLItemCleanup.h"

void DeleteEmptyLines(UIDRef, int32) {}

bool DeleteEmptyBox(UIDRef)
{
    return false;
}
