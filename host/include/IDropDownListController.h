#pragma once
// IDropDownListController: the chosen entry of a drop-down list. A choice with notification tells
// the observers on protocol IID_ISTRINGLISTCONTROLDATA with kPopupChangeStateMessage.

#include "BaseTypes.h"
#include "IPMUnknown.h"

class IDropDownListController : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IDROPDOWNLISTCONTROLLER;
    static constexpr int32 kNoSelection = -1;

    // Chooses entry `index`; an index out of range chooses nothing (kNoSelection).
    virtual void Select(int32 index, bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue) = 0;
    virtual void Deselect(bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue) = 0;
    // The chosen entry, kNoSelection when none is.
    virtual int32 GetSelected() const = 0;
    virtual bool16 IsSelected(int32 index) const = 0;
};
