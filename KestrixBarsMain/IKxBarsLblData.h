// IKxBarsLblData: the barcode data string of a page item (and the values the set-data command
// writes), saved with the document as text, width, size and visibility in this order.
#pragma once

#include "IPMUnknown.h"
#include "KxBarsMainID.h"
#include "PMString.h"

class IKxBarsLblData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXBARSLBLDATA;

    // Marks the object changed (for undo) on every call, then stores the four values.
    virtual void Set(PMString const& text, int32 width, int32 size, int16 visibility) = 0;
    virtual const PMString& GetString() const = 0;
    virtual int32 GetWidth() const = 0;
    virtual int32 GetSize() const = 0;
    virtual int16 GetVisibility() const = 0;
};
