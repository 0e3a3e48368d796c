/*
 * Cuts a calc style record at its TABs and converts each field to text, real number, whole number
 * or flag. GetCalcData lets GetCalcStyle fill the shared outputs and then adds the design name and
 * extension, so the field numbers of the common part stand in one place.
 */
#include "KxMainCalcStyle.h"

#include "DorvelTextHandlers.h"

#include <cmath>

namespace
{

PMString Field(const PMString& record, int32 n)
{
    return myGetLine(record, '\t', n);
}

PMReal RealField(const PMString& record, int32 n)
{
    return Field(record, n).GetAsDouble();
}

int32 IntegerField(const PMString& record, int32 n)
{
    // Drops the fraction: 12.9 gives 12 and -0.5 gives 0. The range is tested on the double
    // because casting a value outside int32 is undefined.
    const double value = std::trunc(::ToDouble(RealField(record, n)));
    // A count beyond 32 bits is no grid: it saturates instead of overflowing.
    if (value >= 2147483647.0)
        return 2147483647;
    // The lowest int32 is written as a difference because 2147483648 itself does not fit an int.
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32>(value);
}

bool FlagField(const PMString& record, int32 n)
{
    // The comparison is with the exact text, so an empty field or another spelling counts as
    // false.
    return Field(record, n) == PMString("kTrue");
}

} // namespace

void GetCalcStyle(PMString record, int32& rows, int32& columns, PMReal& columnGap,
                  PMReal& rowGap, bool& savePagesOnly, bool& fillFreeCells, bool& markPageSide,
                  int32& minimumExtent, int32& continuationExtra, PMString& heightTemplate,
                  PMString& widthTemplate, PMString& keywordTemplate, PMString& itemTemplate,
                  PMString& calculationType, PMString& designPath)
{
    designPath = Field(record, 1);
    rows = IntegerField(record, 4);
    columns = IntegerField(record, 5);
    columnGap = RealField(record, 6);
    rowGap = RealField(record, 7);
    savePagesOnly = FlagField(record, 8);
    fillFreeCells = FlagField(record, 9);
    markPageSide = FlagField(record, 10);
    // Fields 11 and 12 go to two int32 outputs that stand in the opposite order in the parameter
    // list; swapping them would still compile.
    continuationExtra = IntegerField(record, 11);
    minimumExtent = IntegerField(record, 12);
    calculationType = Field(record, 13);
    heightTemplate = Field(record, 14);
    widthTemplate = Field(record, 15);
    keywordTemplate = Field(record, 16);
    itemTemplate = Field(record, 17);
}

void GetCalcData(PMString record, int32& rows, int32& columns, PMReal& columnGap,
                 PMReal& rowGap, bool& savePagesOnly, bool& fillFreeCells, bool& markPageSide,
                 int32& minimumExtent, int32& continuationExtra, PMString& heightTemplate,
                 PMString& widthTemplate, PMString& keywordTemplate, PMString& itemTemplate,
                 PMString& calculationType, PMString& designPath, PMString& designName,
                 PMString& designExtension)
{
    GetCalcStyle(record, rows, columns, columnGap, rowGap, savePagesOnly, fillFreeCells,
                 markPageSide, minimumExtent, continuationExtra, heightTemplate, widthTemplate,
                 keywordTemplate, itemTemplate, calculationType, designPath);
    designName = Field(record, 2);
    designExtension = Field(record, 3);
}
