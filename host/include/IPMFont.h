#pragma once
// IPMFont: an installed font (a family in one style) as the font manager finds it
// (IFontMgr::QueryFont); IFontInstance: that font at a size, for measuring text. Both are small
// objects of their own, alive while someone holds them.
//
//   InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
//   InterfacePtr<IPMFont> font(fontMgr->QueryFont(fontMgr->GetDefaultFontName()));
//   InterfacePtr<IFontInstance> instance(font->QueryFontInstance(PMMatrix(12, 0, 0, 12, 0, 0)));
//   const PMReal width = instance->MeasureWidth("Shirt-Red/XL");
//   port->selectfont(font, 12);     // IGraphicsPort draws in it

#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMReal.h"
#include "PMString.h"

class IFontInstance : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IFONTINSTANCE;
    // The size in points (the instance matrix's vertical scale).
    virtual PMReal GetSize() const = 0;
    // Above and below the baseline, in points (both positive).
    virtual PMReal GetAscent() const = 0;
    virtual PMReal GetDescent() const = 0;
    // The advance width of `text` (UTF-8), in points, as IGraphicsPort::stringwidth measures it.
    virtual PMReal MeasureWidth(const PMString& text) const = 0;
};

class IPMFont : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPMFONT;
    virtual PMString GetFamilyName() const = 0;
    virtual PMString GetStyleName() const = 0;
    // Family and style, as IFontMgr::QueryFont and IGraphicsPort::selectfont take it.
    virtual PMString GetFullName() const = 0;
    // The font at `matrix` (the size is its vertical scale: matrix (12, 0, 0, 12, 0, 0) is 12
    // points), with a reference for the caller; nil for a size that is not a positive finite number.
    virtual IFontInstance* QueryFontInstance(const PMMatrix& matrix) const = 0;
};
