// The calculation style record: the palette's calculation settings as one line of 17 fields,
// each followed by TAB, no line end; saved as a calculation style file (".dac") in the design
// folder and read back.
#pragma once

#include "PMReal.h"
#include "PMString.h"

class IPanelControlData;

// record = the record built from the palette's widgets and the calculation globals. kFalse,
// with an alert naming the field and record empty, when a text field holds TAB or CR or a
// character that the 8-bit file cannot hold.
bool CreateCalcStyle(PMString& record);
// The record from the given values, without checks (fields 1-17 in order).
PMString FormatCalcStyle(const PMString& imagePath, const PMString& imageName,
                         const PMString& imageExtension, int32 rows, int32 columns,
                         PMReal horizontalGap, PMReal verticalGap, bool flag8, bool flag9,
                         bool flag10, int32 number11, int32 number12, const PMString& calcType,
                         const PMString& template1, const PMString& template2,
                         const PMString& template3, const PMString& template4);
// Reads the style file name from the design folder (name, else name + ".dac"); outputs in the
// order: rows, columns, gaps, flags 8-10, fields 12 and 11, texts 14, 15, 16, 17, 13, 1, 2, 3.
void GetCalcStyle(PMString name, int32& rows, int32& columns, PMReal& horizontalGap,
                  PMReal& verticalGap, bool& flag8, bool& flag9, bool& flag10, int32& number12,
                  int32& number11, PMString& template1, PMString& template2, PMString& template3,
                  PMString& template4, PMString& calcType, PMString& imagePath, PMString& imageName,
                  PMString& imageExtension);
// The save button: asks where to save the current style (proposed under the chosen entry's
// name) and refreshes the calculation list with the saved file chosen.
void SaveCalcStyle(IPanelControlData* panel);
