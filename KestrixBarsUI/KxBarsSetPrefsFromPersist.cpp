/*
 * Translates the option globals to and from fields ended by ";", and keeps one copy of them for a
 * later restore. The two directions are not symmetrical: writing gives eight fields, while loading
 * expects the symbology name in front of them, so the full string needs that field put first.
 * SetBarPrefOld has to run before a load that is to be undone, because the load overwrites the
 * globals.
 */
#include "KxBarsSetPrefsFromPersist.h"

#include "DorvelTextHandlers.h"
#include "KxBarsDialogWidgets.h"
#include "KxBarsPrefs.h"

namespace
{

const PlatformChar kFieldSeparator(';');

// True from SetBarPrefOld until the next restore or ForgetBarPrefOld; the Old globals count as a
// copy only in that time.
bool oldBarPrefSaved = false;

void AppendField(PMString& text, const PMString& field)
{
    text.Append(field);
    text.Append(kFieldSeparator);
}

} // namespace

int32 SymbologyListIndex(const PMString& name)
{
    const std::string text = name.GrabCString();
    // The first match wins: "EAN-13" gives 3, and an empty name gives 1, the first of the two
    // blank entries.
    for (std::size_t i = 0; i < kSymbologyList.size(); ++i)
        if (kSymbologyList[i] == text)
            return int32(i);
    return 0;
}

// With the globals as they stand at load the result is
// "Arial;Regular;kTrue;kFalse;kFalse;kTrue;kTrue;100;".
PMString PrefInfoToPersist()
{
    PMString fields;
    AppendField(fields, FontName);
    AppendField(fields, FontStyleName.IsEmpty() ? PMString("Normal") : FontStyleName);
    for (bool flag : {PlaceText, PlaceTextLeft, PlaceTextRight, AddOn, AddOn2})
        AppendField(fields, FlagText(flag));
    PMString percent;
    percent.AppendNumber(BarReductionInProcens);
    AppendField(fields, percent);
    return fields;
}

void SetBarPrefFromPersist(PMString settings)
{
    auto field = [&settings](int32 n) { return myGetLine(settings, kFieldSeparator, n); };
    SelectSymbologyEntry(SymbologyListIndex(field(1)));
    FontName = field(2);
    FontStyleName = field(3);
    PlaceText = field(4) == "kTrue";
    PlaceTextLeft = field(5) == "kTrue";
    PlaceTextRight = field(6) == "kTrue";
    AddOn = field(7) == "kTrue";
    AddOn2 = field(8) == "kTrue";
    BarReductionInProcens = field(9).GetAsNumber();
}

void SetBarPrefOld()
{
    OldFontName = FontName;
    OldFontStyleName = FontStyleName;
    OldPlaceText = PlaceText;
    OldPlaceTextLeft = PlaceTextLeft;
    OldPlaceTextRight = PlaceTextRight;
    OldAddOn = AddOn;
    OldAddOn2 = AddOn2;
    OldBarReductionInProcens = BarReductionInProcens;
    oldBarPrefSaved = true;
}

void ResetSetBarPrefFromOld()
{
    if (!oldBarPrefSaved)
        return;
    // Cleared so that a second restore in a row cannot overwrite options changed since the first.
    oldBarPrefSaved = false;
    FontName = OldFontName;
    FontStyleName = OldFontStyleName;
    PlaceText = OldPlaceText;
    PlaceTextLeft = OldPlaceTextLeft;
    PlaceTextRight = OldPlaceTextRight;
    AddOn = OldAddOn;
    AddOn2 = OldAddOn2;
    BarReductionInProcens = OldBarReductionInProcens;
}

void ForgetBarPrefOld()
{
    oldBarPrefSaved = false;
}
