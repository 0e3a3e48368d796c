/*
 * Defines the shared state and gives the twenty merge-field lists a common access by kind number.
 * MergeKindAt maps a number to five lists, which lets other code loop over the kinds instead of
 * naming the lists.
 */
#include "KxULGlobals.h"

PMString PopFullItemSelection;
PMString DocName;
int32 nAntalV = 0;
int32 nAntalH = 0;
PMReal nColumnsGutter = 0;
PMReal nRowsGutter = 0;
PMString ScriptPath;
PMString UsedScriptList;
PMString OldSelection;

PMString MergeTextNameList, MergeTextDataList, MergeTextSortList, MergeTextMaxCharactersList,
    MergeTextHiddenList;
PMString MergeImageNameList, MergeImageDataList, MergeImageSortList, MergeImageMaxCharactersList,
    MergeImageHiddenList;
PMString MergeBarNameList, MergeBarDataList, MergeBarSortList, MergeBarMaxCharactersList,
    MergeBarHiddenList;
PMString MergeButtonNameList, MergeButtonDataList, MergeButtonSortList,
    MergeButtonMaxCharactersList, MergeButtonHiddenList;

// The returned struct refers to the globals, so writing through it changes them. 0 and numbers
// outside 1 to 3 give the text lists; a new kind needs a case here and a higher kMergeKindCount.
MergeKind MergeKindAt(int kind)
{
    switch (kind)
    {
    case 1:
        return {MergeImageNameList, MergeImageDataList, MergeImageSortList,
                MergeImageMaxCharactersList, MergeImageHiddenList};
    case 2:
        return {MergeBarNameList, MergeBarDataList, MergeBarSortList, MergeBarMaxCharactersList,
                MergeBarHiddenList};
    case 3:
        return {MergeButtonNameList, MergeButtonDataList, MergeButtonSortList,
                MergeButtonMaxCharactersList, MergeButtonHiddenList};
    default:
        return {MergeTextNameList, MergeTextDataList, MergeTextSortList, MergeTextMaxCharactersList,
                MergeTextHiddenList};
    }
}

void ClearMergeFieldTable()
{
    for (int kind = 0; kind < kMergeKindCount; ++kind)
    {
        MergeKind lists = MergeKindAt(kind);
        lists.names.clear();
        lists.data.clear();
        lists.sort.clear();
        lists.maxCharacters.clear();
        lists.hidden.clear();
    }
}

PMString MergeFieldListText()
{
    PMString list = MergeTextNameList;
    // The three "-" lines are added even for empty lists: with the one text field "A\r" the result
    // is "A\r\r-\r\r-\r\r-\r".
    list += "\r-\r";
    list += MergeImageNameList;
    list += "\r-\r";
    list += MergeBarNameList;
    list += "\r-\r";
    list += MergeButtonNameList;
    return list;
}
