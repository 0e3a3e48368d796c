#pragma once
// IActionIDToUIDData: a table from action IDs to numbers, kept on an action component's object
// for the items of its dynamic menus. Number 0 is the invalid number (the invalid UID).

#include "BaseTypes.h"
#include "IPMUnknown.h"

class IActionIDToUIDData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONIDTOUIDDATA;
    static constexpr uint32 kInvalidNumber = 0;

    virtual int32 Length() const = 0;
    // The number of `actionID`; kInvalidNumber when it is not in the table.
    virtual uint32 GetUID(ActionID actionID) const = 0;
    // Adds or replaces.
    virtual void Add(ActionID actionID, uint32 number) = 0;
    virtual void Remove(ActionID actionID) = 0;
};
