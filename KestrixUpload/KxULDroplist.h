// The merge-field table's row operations and the filling of the dialog's drop-down lists.
#pragma once

#include "PMString.h"

#include <vector>

class IStringListControlData;

// The lines of a line list split at CR, line 1 first; the text after the last CR is the last
// line (empty when the list ends with CR). An empty list gives one empty line.
std::vector<PMString> SplitLines(const PMString& list);

// The four values of the first row, in the order text, image, barcode, button, named `name`;
// the outputs stay as they are when no row is.
void GetDataFromList(PMString name, PMString& data, PMString& sort, PMString& maxCharacters,
                     PMString& hidden);
// Stores the four values in every row of every kind named `name`; every value list ends up with
// one CR-ended line per name line.
void SetDataToList(PMString name, PMString data, PMString sort, PMString maxCharacters,
                   PMString hidden);
// Keeps the first of repeated CR-ended lines, in their order; text after the last CR goes.
void CleanForDuplicate(PMString& list);
// Replaces the drop-down's entries by the non-empty lines of the list and chooses the last entry
// equal to `selection`, or the first one; the observers are not told.
void FillTextInDropList(PMString list, IStringListControlData* stringList, PMString selection);
// A value typed into the dialog as the table can hold it: TAB, CR and LF become a space.
PMString TableValue(PMString value);
