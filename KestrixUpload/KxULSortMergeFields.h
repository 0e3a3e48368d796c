// Reordering the text fields of the merge-field table.
#pragma once

#include "PMString.h"

// Reorders the rows of the five lists: "Asc" by name (then data, maximum, hidden flag, sort
// value), "Dsc" the reverse of that, "Manual" by sort value, then name, data, maximum and hidden
// flag. In "Manual" order empty sort values come first, then whole numbers by their value
// (1, 2, 10), then other texts by character code. Afterwards each list holds one CR-ended line
// per name that ended with CR; a list without such a name is left alone.
void SortMergeFields(PMString& names, PMString& data, PMString& maxCharacters, PMString& hidden,
                     PMString& sort, PMString mode);
