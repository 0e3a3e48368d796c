// IKestrixLblData: the build label of a page item (text, width, size, visibility), saved with
// the document. The label command carries one too: the values it copies onto its items.
//
// The text is TAB-separated; field 1 is the label's name, whose "-" parts mark preview labels
// ("3-Preview"). Written only through the label command (InsertPersistentDataOneObject).
#pragma once

#include "IPMUnknown.h"
#include "KxMainID.h"
#include "PMString.h"

class IKestrixLblData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKESTRIXLBLDATA;

    // Replaces all four values; an unchanged label leaves the item untouched.
    virtual void Set(const PMString& text, int32 width, int32 size, int16 visibility) = 0;
    virtual const PMString& GetString() const = 0;
    virtual int32 GetWidth() const = 0;
    virtual int32 GetSize() const = 0;
    virtual int16 GetVisibility() const = 0;
};
