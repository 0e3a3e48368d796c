#pragma once
// IBooleanControlData: the on/off state of a two-state button. A change with notification tells
// the observers on protocol IID_IBOOLEANCONTROLDATA: kTrueStateMessage for on, kFalseStateMessage
// for off.

#include "BaseTypes.h"
#include "IPMUnknown.h"

class IBooleanControlData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLEANCONTROLDATA;

    virtual void Set(bool16 on, bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue) = 0;
    virtual bool16 GetBool() const = 0;
    bool16 IsSelected() const { return GetBool(); }
};
