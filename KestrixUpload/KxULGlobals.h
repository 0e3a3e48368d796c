// The plug-in's file-scope state, shared by the action, the dialog's controller and observers
// and the job: the values the palette gave when the dialog opened, and the merge-field table.
// It lives as long as the plug-in is loaded; everything runs on the host's main thread.
#pragma once

#include "PMReal.h"
#include "PMString.h"

// Full path of the item design snippet chosen in the palette.
extern PMString PopFullItemSelection;
// The template as the palette gave it; the front document's base name after an upload.
extern PMString DocName;
// Items down and across, and the gutters between columns and rows, as the palette gave them.
extern int32 nAntalV;
extern int32 nAntalH;
extern PMReal nColumnsGutter;
extern PMReal nRowsGutter;
// The script folder, and the scripts the placed design uses (one name per line).
extern PMString ScriptPath;
extern PMString UsedScriptList;
// The merge field whose values the edit widgets show.
extern PMString OldSelection;

// The merge-field table: per kind (text, image, barcode, button) five line lists, row i being
// line i of each (each line followed by CR).
extern PMString MergeTextNameList, MergeTextDataList, MergeTextSortList, MergeTextMaxCharactersList,
    MergeTextHiddenList;
extern PMString MergeImageNameList, MergeImageDataList, MergeImageSortList,
    MergeImageMaxCharactersList, MergeImageHiddenList;
extern PMString MergeBarNameList, MergeBarDataList, MergeBarSortList, MergeBarMaxCharactersList,
    MergeBarHiddenList;
extern PMString MergeButtonNameList, MergeButtonDataList, MergeButtonSortList,
    MergeButtonMaxCharactersList, MergeButtonHiddenList;

// The five lists of one kind, by reference.
struct MergeKind
{
    PMString& names;
    PMString& data;
    PMString& sort;
    PMString& maxCharacters;
    PMString& hidden;
};
// The four kinds in the order text, image, barcode, button.
MergeKind MergeKindAt(int kind);
inline constexpr int kMergeKindCount = 4;

// Empties all twenty lists: a new dialog starts from nothing of an earlier design.
void ClearMergeFieldTable();
// The merge-field list of the dialog: the four name lists joined by "\r-\r".
PMString MergeFieldListText();
