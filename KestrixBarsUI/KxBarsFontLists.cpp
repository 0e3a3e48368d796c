/*
 * Builds a style list whose positions equal the family's font indexes, so that the answer can go
 * straight to a drop-down's Select, provided the list was empty before the call.
 */
#include "KxBarsFontLists.h"

int32 AppendFamilyStyles(const IFontFamily& family, IStringListControlData& styles,
                         const PMString& wanted)
{
    int32 chosen = 0;
    for (int32 j = 0; j < family.GetNumFonts(); ++j)
    {
        const PMString style = family.GetNthFontStyleName(j);
        if (style.IsEmpty())
        {
            // An unnamed style still takes an entry; skipping it would shift the index of each
            // style after it.
            styles.AddString("Regular", IStringListControlData::kEnd, kFalse, kFalse);
            continue;
        }
        styles.AddString(style, IStringListControlData::kEnd, kFalse, kFalse);
        if (style == wanted)
            chosen = j;
    }
    return chosen;
}
