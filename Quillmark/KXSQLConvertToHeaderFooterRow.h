// ConvertToHeaderFooterRow: the first row of a table to a header row, or its last to a footer.
#pragma once

#include "UIDRef.h"

// header true: the first row becomes a header row; false: the last row a footer row; each only
// when the table allows it. Nothing for a nil reference or an object that is no table.
void ConvertToHeaderFooterRow(UIDRef table, bool header);
