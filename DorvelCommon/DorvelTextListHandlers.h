// The palette's page list: one CR-ended line per page slot.
#pragma once

#include "PMString.h"

// Makes line position+1 of list read entry. Missing slots before it are filled with "Ost"
// lines; characters after the last CR are dropped; position < 0 changes no line.
void InsertItemInPageList(const PMString& entry, int32 position, PMString& list);
