#pragma once
// ITextValue: an edit box's text as a real number (number fields).

#include "IPMUnknown.h"
#include "PMReal.h"

class ITextValue : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTVALUE;

    // The leading number of the text; 0 with *error = kTrue when the text holds none.
    virtual PMReal GetTextAsValue(bool16* error = nullptr) const = 0;
    // Writes the shortest decimal text of `value` through the widget's text control data.
    virtual void SetTextFromValue(const PMReal& value, bool16 invalidate = kTrue,
                                  bool16 notifyOfChange = kTrue) = 0;
};
