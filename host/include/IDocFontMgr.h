#pragma once
// IDocFontMgr (0x3E04 on the document workspace): the font families the document uses, one font
// group object per family name. The font-family attribute holds a font group's UID. Families
// are recorded by name whether or not they are installed; composition falls back to the
// default font for a family it cannot find.

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IFontGroup : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTGROUP;
    virtual PMString GetFamilyName() const = 0;
    virtual void SetFamilyName(const PMString& name) = 0;
};

class IDocFontMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCFONTMGR;
    // The default family of new text ("DejaVu Sans").
    static constexpr const char* kDefaultFamilyName = "DejaVu Sans";

    virtual int32 GetFontGroupCount() const = 0;
    virtual UID GetNthFontGroupUID(int32 n) const = 0;
    // The font group of `familyName` (case-insensitive); when there is none and `createIfMissing`,
    // one is made (by command, or directly when a command is running). kInvalidUID when none.
    virtual UID GetFontGroupUID(const PMString& familyName, bool16 createIfMissing = kFalse) = 0;
    // The family name of a font group; empty for an unknown UID.
    virtual PMString GetFamilyName(UID fontGroup) const = 0;
    // For commands.
    virtual void AddFontGroup(UID fontGroup) = 0;
};
