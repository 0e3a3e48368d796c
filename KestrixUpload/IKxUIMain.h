// IKxUIMain as the upload calls it: the catalogue palette's service, created with
// CreateObject(kKxUIMainBoss, IID_IKXUIMAIN) for one use. This is the caller's view of the
// palette's interface (the palette plug-in owns it); the slot order is the contract between
// separately built plug-ins.
#pragma once

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"

inline constexpr ClassID kKxUIMainBoss{0xAFE1A};
inline constexpr PMIID IID_IKXUIMAIN{0xAFE04};

class IKxUIMain : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXUIMAIN;

    // Refreshes the palette's design-file lists; 0.
    virtual int32 UpdateDropLists() = 0;
    // The chosen item design and template as full paths, the grid (rows, columns, column gutter,
    // row gutter) and the script folder; 0.
    virtual int32 GetUploadData(PMString& itemDesign, PMString& templatePath, int32& rows,
                                int32& columns, PMReal& columnGutter, PMReal& rowGutter,
                                PMString& scriptFolder) = 0;
    // Reloads the selected project setting into the palette; 200.
    virtual int32 RedrawPalette() = 0;
};
