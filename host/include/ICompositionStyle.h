#pragma once
// The styles the composer hands to IAttrReport::TellComposition for one composed run.
// IDrawingStyle collects the text adornments that will draw the run (ITextAdornment.h);
// ICompositionStyle gives the run's composition values.

#include "IPMUnknown.h"
#include "PMReal.h"
#include "TextTypes.h"

class IDrawingStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAWINGSTYLE;
    // Asks for the adornment class `adornmentClass` on the run, on behalf of `attributeClass`,
    // with its data (nil for none; the style keeps a reference). Adding the same pair twice
    // keeps one.
    virtual void AddTextAdornment(ClassID adornmentClass, ClassID attributeClass, IPMUnknown* adornmentData) = 0;
    virtual int32 CountTextAdornments() const = 0;
    virtual ClassID GetNthAdornmentClass(int32 n) const = 0;
    virtual ClassID GetNthAdornmentAttributeClass(int32 n) const = 0;
    // The data given with adornment n, with a reference for the caller; nil when none.
    virtual IPMUnknown* QueryNthAdornmentData(int32 n) const = 0;
};

class ICompositionStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMPOSITIONSTYLE;
    virtual PMReal GetPointSize() const = 0;
    // The leading in points (automatic leading already resolved).
    virtual PMReal GetLeading() const = 0;
    virtual ParagraphAlignment GetAlignment() const = 0;
};
