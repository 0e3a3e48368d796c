// The PageQ mode's page list: one CR-ended entry per page of the catalogue being composed, each
// the page design that page receives. Filled from the page-queue drop-down, started empty with
// "New Catalogue", loaded from a catalogue file, pages removed and empty pages added.
#pragma once

#include "PMString.h"

class IPanelControlData;

// The list with its last entry closed by a CR: a last entry without one (a catalogue's page
// names written without the final "***") is a page like every other.
PMString ClosedPageList(const PMString& list);
// Puts name on the pages of the selected rows (row text: entry, TAB, page number). Rows without
// a number or outside the list change nothing.
void InsertPagesInPageList(PMString& pageList, const PMString& selectedRows, PMString name);
// Removes entry position (from 1); every entry, the last one too, comes out ended by CR; a
// position outside the list removes nothing.
void RemovePagesInPageListAt(PMString& list, long position);
// Removes exactly the pages of the selected rows, highest number first; a row without a number
// stands for the last page.
void RemoveSelectedPages(PMString& pageList, const PMString& selectedRows);
// The page list of a catalogue file's text: its text after the last CR, "***" made CR.
PMString PageListOfCatalogue(const PMString& catalogue);
// The even (odd = 0) or odd (odd = 1) entries replaced by text.
PMString EvenOddPageList(const PMString& pageList, const PMString& text, int32 odd);

// The page-queue drop-down chose text. False when the notification ends here (the prompt or a
// catalogue file), true when the observer's tail follows.
bool ChoosePageQueueDesign(const PMString& text);
// The remove button: the selected rows' pages leave the list, which is shown again.
void RemoveSelectedPagesFromList();
// The pages button: the pages dialog appends empty pages, the list is shown again.
void AddPagesByDialog();
// The page-queue drop-down's text on the even or odd entries (menu actions), shown again.
void ApplyEvenOddPages(IPanelControlData* panel, int32 odd);
