#pragma once
// Object styles and table styles of a document's workspace.
//
// A style group manager (on the workspace: IID_IOBJECTSTYLEGROUPMANAGER for object styles,
// IID_ITABLESTYLEMANAGER for table styles) lists the styles in the host's order; a new
// document has the object styles "[None]" and "[Normal Graphics Frame]" and the table style
// "[Basic Table]".

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class IStyleGroupManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTSTYLEGROUPMANAGER;
    virtual int32 GetNumStyles() const = 0;
    virtual UID GetNthStyle(int32 index) const = 0;
    // The first style of that name; kInvalidUID when none.
    virtual UID FindByName(const PMString& name) const = 0;
    // For commands.
    virtual void AddStyle(UID style) = 0;
};

// On a style: its name and the style it is based on.
class IObjectStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTSTYLEINFO;
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual UID GetBasedOn() const = 0;
    virtual void SetBasedOn(UID style) = 0;
};

// On page items: the applied object style (kInvalidUID when none).
class IAppliedObjectStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLIEDOBJECTSTYLE;
    virtual UID GetAppliedStyle() const = 0;
    virtual void SetAppliedStyle(UID style) = 0;
};

// Object-style utilities (0x1B90C).
class IObjectStylesUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTSTYLEUTILS;
    // Creates one style per name, based on the style of the same position in `basedOn`
    // (by name), appended to the workspace's object styles. kSuccess or kFailure.
    virtual ErrorCode CreateObjectStyles(const UIDRef& workspace, const std::vector<PMString>& basedOn,
        const std::vector<PMString>& names) = 0;
    // Applies the style to the items, by command.
    virtual ErrorCode ApplyObjectStyle(const UIDList& items, UID style, const std::vector<ClassID>& classes,
        bool16 clearOverrides = kFalse) = 0;
};
