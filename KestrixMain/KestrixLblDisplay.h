// What the label adornment shows for a label string: field 1, "/" and field 5; for a preview
// label ("12-Preview") only the number, in a box sized to it.
#pragma once

#include "DorvelTextHandlers.h"
#include "PMReal.h"
#include "PMString.h"

namespace kxmain
{

struct LabelDisplay
{
    PMString text;
    bool preview = false;
};

inline LabelDisplay MakeLabelDisplay(const PMString& label)
{
    const PMString name = myGetLine(label, '\t', 1);
    PMString display = name;
    display.Append("/");
    display.Append(myGetLine(label, '\t', 5));
    if (myGetLine(name, '-', 2) == PMString("Preview"))
        return {myGetLine(display, '-', 1), true};
    return {display, false};
}

// 8 points a character and 3 of margin: "12" gets 19 points.
inline PMReal PreviewBoxWidth(const PMString& display)
{
    return PMReal(8 * display.CharCount() + 3);
}

} // namespace kxmain
