#pragma once
// ITriStateControlData: the state of a button, check box, radio button or icon button.
// A change with notification tells the observers on protocol IID_ITRISTATECONTROLDATA:
// kTrueStateMessage when selected (a pressed button), kFalseStateMessage otherwise. Setting the
// state a widget already has with notification notifies again (a button pressed twice).

#include "BaseTypes.h"
#include "IPMUnknown.h"

class ITriStateControlData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITRISTATECONTROLDATA;

    enum TriState
    {
        kUnselected = 0,
        kUnknown = 1,
        kSelected = 2
    };

    virtual void SetState(TriState state, bool16 invalidate = kTrue,
                          bool16 notifyOfChange = kTrue) = 0;
    virtual TriState GetState() const = 0;

    void Select(bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue)
    {
        SetState(kSelected, invalidate, notifyOfChange);
    }
    void Deselect(bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue)
    {
        SetState(kUnselected, invalidate, notifyOfChange);
    }
    void SetUnknown(bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue)
    {
        SetState(kUnknown, invalidate, notifyOfChange);
    }
    bool16 IsSelected() const { return GetState() == kSelected; }
    bool16 IsDeselected() const { return GetState() == kUnselected; }
    bool16 IsUnknown() const { return GetState() == kUnknown; }
};
