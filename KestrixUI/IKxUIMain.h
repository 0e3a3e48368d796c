// The palette's service to the other plug-ins of the suite: created with
// CreateObject(kKxUIMainBoss, IID_IKXUIMAIN), called and released at once. The order of the
// operations is a contract with the callers.
#pragma once

#include "IPMUnknown.h"
#include "KxUIID.h"
#include "PMReal.h"
#include "PMString.h"

class IKxUIMain : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXUIMAIN;

    // Refreshes the palette's design-file lists from the loaded setting's folders (nothing
    // without the palette panel). Returns 0.
    virtual int32 UpdateDropLists() = 0;
    // The chosen item design and template as full paths, the palette's grid and the script
    // folder; nothing is tested (a prompt entry gives a path built from the prompt). Returns 0.
    virtual int32 GetUploadData(PMString& itemDesign, PMString& templatePath, int32& rows,
                                int32& columns, PMReal& horizontalGap, PMReal& verticalGap,
                                PMString& scriptFolder) = 0;
    // Reloads the suite's selected setting, then UpdateDropLists. Returns 200.
    virtual int32 RedrawPalette() = 0;
};
