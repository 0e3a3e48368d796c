// Finding the merge fields of placed design items, by kind: text fields in stories (frames and
// text on a path), image fields in the item data of graphic and text frames, barcode fields in
// the item data of barcodes, and button fields in a button's texts. Detection reads the
// document and never changes it.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class ITextModel;

// Appends each name and CR to its kind's list, walking the items in order (groups already
// released). An item without hierarchy or with a story that cannot be reached is skipped.
void DetectMergeFields(UIDList items, PMString& textList, PMString& imageList, PMString& barList,
                       PMString& buttonList);
// The names between "[" and the next "]" in the story; every "[" starts a candidate. Empty names
// and names holding CR, TAB or "[" are left out.
void GetMergeFieldFromTextModel(ITextModel* story, PMString& list);
// The names in the texts of the button's states and in its two own texts.
void GetMergeFieldFromButton(const UIDRef& button, PMString& list);
// The names between "[" and the next "]" of the text (an empty name included); the scan goes
// on after that "]". Names holding CR, TAB or "[" are left out.
void GetMergeList(PMString text, PMString& list);
// Field n (from 1) of the item's data string, its fields separated by "***DelPart***"; empty
// for an item without item data.
PMString ItemDataField(const UIDRef& item, int32 n);
