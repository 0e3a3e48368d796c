#pragma once
// IFontMgr: the fonts installed on this machine (on the session object), by family, from
// fontconfig. Families are sorted by name (case-insensitively), each family's styles by name with
// "Regular" first.
//
//   InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
//   for (int32 i = 0; i < fontMgr->GetNumFontFamilies(); ++i) {
//       InterfacePtr<IFontFamily> family(fontMgr->QueryFontFamily(i));
//       ... family->GetFamilyName(), family->GetNthFontStyleName(j) ...
//   }

#include "IPMFont.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IFontFamily : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IFONTFAMILY;

    virtual PMString GetFamilyName() const = 0;
    // The number of fonts (styles) of the family.
    virtual int32 GetNumFonts() const = 0;
    // The style name of font `index` ("Regular", "Bold", ...); empty out of range.
    virtual PMString GetNthFontStyleName(int32 index) const = 0;
};

class IFontMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IFONTMGR;

    virtual int32 GetNumFontFamilies() const = 0;
    // Family `index`, with a reference for the caller; nil out of range.
    virtual IFontFamily* QueryFontFamily(int32 index) const = 0;
    // The family of that name (case-insensitive), with a reference for the caller; nil when it
    // is not installed.
    virtual IFontFamily* QueryFontFamily(const PMString& familyName) const = 0;

    // The name of the font that text falls back on when its own is missing.
    virtual PMString GetDefaultFontName() const = 0;
    // The font of that name: a family ("DejaVu Sans", its regular style) or a family and a style
    // ("DejaVu Sans Bold"), case-insensitive. With a reference for the caller; nil when no
    // installed font has the name.
    virtual IPMFont* QueryFont(const PMString& fontName) const = 0;
};
