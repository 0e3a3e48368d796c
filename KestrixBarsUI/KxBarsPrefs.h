// The barcode options: eight globals that shape every barcode the dialog makes, their saved
// copy, and the options file "Dorvel BarCodes Pref" that keeps them from one run to the next.
//
// The file is single-byte text (Windows-1252) of eight values, each followed by CR: font family,
// font style, "kTrue" or "kFalse" for the text, its left digit, its right digit, the add-on and
// the 2-digit add-on, then the bar width in percent (a whole number from 1 to 100).
#pragma once

#include "PMString.h"

// Option globals (one set per loaded plug-in; only the host's main thread uses them).
extern PMString FontName;
extern PMString FontStyleName;
extern bool PlaceText;
extern bool PlaceTextLeft;
extern bool PlaceTextRight;
extern bool AddOn;
extern bool AddOn2;
extern int32 BarReductionInProcens;

// The saved copy (SetBarPrefOld, ResetSetBarPrefFromOld).
extern PMString OldFontName;
extern PMString OldFontStyleName;
extern bool OldPlaceText;
extern bool OldPlaceTextLeft;
extern bool OldPlaceTextRight;
extern bool OldAddOn;
extern bool OldAddOn2;
extern int32 OldBarReductionInProcens;

inline constexpr int32 kDefaultBarReduction = 100;

// PrefLocation() followed by "Dorvel BarCodes Pref".
PMString BarsPrefsPath();

// The options file's content for the eight globals as they stand.
PMString BarsPrefsContent();

// Loads the eight globals from the options file; a missing file is first written with the
// default content ("Arial", "Regular", "kTrue", four "kFalse", "100"), whose values are then
// taken. A bar width outside 1 to 100 (or no number) reads as 100.
void GetBarsPrefs();

// Writes the globals to the options file (atomically). kFalse when it could not be written;
// the old file is then untouched.
bool16 SaveBarsPrefs();

// "kTrue" or "kFalse": how the options file and the settings string write a flag.
PMString FlagText(bool on);

// The bar width typed in the dialog: a whole number from 1 to 100, optionally followed by "%"
// (blanks around it allowed). kFalse, with `percent` unchanged, for anything else.
bool16 ParseBarWidth(const PMString& text, int32& percent);
