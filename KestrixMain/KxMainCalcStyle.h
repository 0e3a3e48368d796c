// The calc style record as the build engine reads it: 17 TAB-separated fields (design path,
// name and extension, grid, three switches, two counts, the calculation type, four templates).
#pragma once

#include "PMReal.h"
#include "PMString.h"

// Fields 1 and 4 to 17. Every output is written; integers are truncated toward zero, flags are
// true only for "kTrue". The output of field 12 comes before that of field 11.
void GetCalcStyle(PMString record, int32& rows, int32& columns, PMReal& columnGap,
                  PMReal& rowGap, bool& savePagesOnly, bool& fillFreeCells, bool& markPageSide,
                  int32& minimumExtent, int32& continuationExtra, PMString& heightTemplate,
                  PMString& widthTemplate, PMString& keywordTemplate, PMString& itemTemplate,
                  PMString& calculationType, PMString& designPath);
// The same and fields 2 and 3.
void GetCalcData(PMString record, int32& rows, int32& columns, PMReal& columnGap,
                 PMReal& rowGap, bool& savePagesOnly, bool& fillFreeCells, bool& markPageSide,
                 int32& minimumExtent, int32& continuationExtra, PMString& heightTemplate,
                 PMString& widthTemplate, PMString& keywordTemplate, PMString& itemTemplate,
                 PMString& calculationType, PMString& designPath, PMString& designName,
                 PMString& designExtension);
