#pragma once
// ITextControlData: the text of a static text, an edit box or (the chosen entry) a drop-down.
// A change with notification tells the widget's observers on protocol IID_ITEXTCONTROLDATA with
// kTextChangeStateMessage before SetString returns.

#include "IPMUnknown.h"
#include "PMString.h"

class ITextControlData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCONTROLDATA;

    virtual void SetString(const PMString& text, bool16 invalidate = kTrue,
                           bool16 notifyOfChange = kTrue, bool16 notifyOfChangeAttempt = kTrue) = 0;
    virtual PMString GetString() const = 0;
};
